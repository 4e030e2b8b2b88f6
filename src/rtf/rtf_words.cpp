/*
 * Looks up what a control word means in one hash table that is built on the first lookup and not
 * changed afterwards. The table is filled in two steps: words with a meaning of their own come
 * first, each with its RtfWordInfo, then a list of destination names that all map to Skip.
 * FindRtfWord hands out pointers into this table, so callers share its entries and own nothing. A
 * name missing from both lists gives null, which a caller can tell apart from Skip.
 */
#include "rtf_words.h"

#include <unordered_map>

namespace {

// Returns the same table on every call. Its keys are views of string literals, which live as long
// as the program, so no key text is copied; a key made from a temporary string would dangle.
const std::unordered_map<std::string_view, RtfWordInfo>& Words()
{
    // The lambda runs once, when control first gets here, and the language makes other threads
    // wait until it is done. Being local to the function, the table does not depend on the order
    // in which globals of different files are initialised.
    static const std::unordered_map<std::string_view, RtfWordInfo> words = [] {
        // Several spellings may share one value: the underline styles all become Underline, and
        // sect and page end a paragraph just as par does. Nested tables are flattened the same
        // way, nestcell to a Tab and nestrow to a paragraph end. Entries with RtfWord::Character
        // also fill in the second field, so emdash gives U+2014, while b leaves it 0. The emplace
        // below does not replace an existing key, so a name put in both lists would keep its
        // meaning from this one.
        std::unordered_map<std::string_view, RtfWordInfo> table = {
            {"fonttbl", {RtfWord::FontTable}},
            {"colortbl", {RtfWord::ColourTable}},
            {"deff", {RtfWord::DefaultFont}},
            {"fcharset", {RtfWord::Charset}},
            {"red", {RtfWord::Red}},
            {"green", {RtfWord::Green}},
            {"blue", {RtfWord::Blue}},
            {"par", {RtfWord::ParagraphEnd}},
            {"sect", {RtfWord::ParagraphEnd}},
            {"page", {RtfWord::ParagraphEnd}},
            {"row", {RtfWord::RowEnd}},
            {"nestrow", {RtfWord::ParagraphEnd}},
            {"line", {RtfWord::LineBreak}},
            {"tab", {RtfWord::Tab}},
            {"cell", {RtfWord::CellEnd}},
            {"nestcell", {RtfWord::Tab}},
            {"bullet", {RtfWord::Character, u'\u2022'}},
            {"endash", {RtfWord::Character, u'\u2013'}},
            {"emdash", {RtfWord::Character, u'\u2014'}},
            {"lquote", {RtfWord::Character, u'\u2018'}},
            {"rquote", {RtfWord::Character, u'\u2019'}},
            {"ldblquote", {RtfWord::Character, u'\u201C'}},
            {"rdblquote", {RtfWord::Character, u'\u201D'}},
            {"emspace", {RtfWord::Character, u'\u2003'}},
            {"enspace", {RtfWord::Character, u'\u2002'}},
            {"qmspace", {RtfWord::Character, u'\u2005'}},
            {"zwj", {RtfWord::Character, u'\u200D'}},
            {"zwnj", {RtfWord::Character, u'\u200C'}},
            {"u", {RtfWord::Unicode}},
            {"uc", {RtfWord::UnicodeSkip}},
            {"bin", {RtfWord::Binary}},
            {"b", {RtfWord::Bold}},
            {"i", {RtfWord::Italic}},
            {"ul", {RtfWord::Underline}},
            {"uld", {RtfWord::Underline}},
            {"uldb", {RtfWord::Underline}},
            {"uldash", {RtfWord::Underline}},
            {"uldashd", {RtfWord::Underline}},
            {"uldashdd", {RtfWord::Underline}},
            {"ulhwave", {RtfWord::Underline}},
            {"ulldash", {RtfWord::Underline}},
            {"ulth", {RtfWord::Underline}},
            {"ulthd", {RtfWord::Underline}},
            {"ulw", {RtfWord::Underline}},
            {"ulwave", {RtfWord::Underline}},
            {"ulnone", {RtfWord::UnderlineNone}},
            {"strike", {RtfWord::Strike}},
            {"striked", {RtfWord::Strike}},
            {"v", {RtfWord::Hidden}},
            {"plain", {RtfWord::Plain}},
            {"f", {RtfWord::Font}},
            {"fs", {RtfWord::FontSize}},
            {"cf", {RtfWord::Colour}},
            {"highlight", {RtfWord::Highlight}},
            {"cb", {RtfWord::Highlight}},
            {"super", {RtfWord::Superscript}},
            {"sub", {RtfWord::Subscript}},
            {"nosupersub", {RtfWord::NoSuperSub}},
            {"pard", {RtfWord::ParagraphDefault}},
            {"ql", {RtfWord::AlignLeft}},
            {"qc", {RtfWord::AlignCentre}},
            {"qr", {RtfWord::AlignRight}},
            {"qj", {RtfWord::AlignJustify}},
            {"qd", {RtfWord::AlignJustify}},
            {"li", {RtfWord::LeftIndent}},
            {"ri", {RtfWord::RightIndent}},
            {"fi", {RtfWord::FirstIndent}},
            {"sb", {RtfWord::SpaceBefore}},
            {"sa", {RtfWord::SpaceAfter}},
            {"tx", {RtfWord::TabStop}},
            {"tb", {RtfWord::TabStop}},
            {"pict", {RtfWord::Picture}},
            {"shppict", {RtfWord::ShapePicture}},
            {"pngblip", {RtfWord::PictureKindPng}},
            {"jpegblip", {RtfWord::PictureKindJpeg}},
            {"picwgoal", {RtfWord::PictureWidth}},
            {"pichgoal", {RtfWord::PictureHeight}},
            {"picscalex", {RtfWord::PictureScaleX}},
            {"picscaley", {RtfWord::PictureScaleY}},
            {"intbl", {RtfWord::InTable}},
            {"trowd", {RtfWord::RowDefaults}},
            {"cellx", {RtfWord::CellEdge}},
        };
        // Destinations whose content is not part of the text: document properties, styles,
        // page headers and footers, footnotes, list definitions (the visible bullet
        // comes from \listtext or \pntext, which are read), field instructions (the result is
        // read), drawing objects and the tables of newer word processors.
        // clang-format off
        for (std::string_view name : {
                 "info", "stylesheet", "header", "headerl", "headerr", "headerf",
                 "footer", "footerl", "footerr", "footerf", "footnote", "annotation", "atnid",
                 "atnauthor", "listtable", "listoverridetable", "listpicture", "generator",
                 "themedata", "colorschememapping", "latentstyles", "datastore", "xmlnstbl",
                 "rsidtbl", "revtbl", "filetbl", "pgdsctbl", "pn", "fldinst", "datafield",
                 "objdata", "objclass", "objname", "shp", "shpinst", "shprslt", "nonshppict",
                 "do", "xe", "tc", "txe", "ftnsep", "ftnsepc", "aftnsep", "aftnsepc", "ftncn",
                 "aftncn", "template", "userprops", "docvar", "fontemb", "fontfile", "falt",
                 "panose", "bkmkstart", "bkmkend", "author", "title", "subject", "operator",
                 "keywords", "comment", "doccomm", "company", "manager", "category", "hlinkbase",
                 "buptim", "creatim", "printim", "revtim", "mmathPr", "pgptbl", "protusertbl",
                 "wgrffmtfilter", "passwordhash", "private", "picprop", "blipuid", "leveltext",
                 "levelnumbers", "factoidname", "defchp", "defpap"})
            table.emplace(name, RtfWordInfo{RtfWord::Skip});
        // clang-format on
        return table;
    }();
    return words;
}

} // namespace

// Expects the bare name, without backslash or number: for \fs24 the key is fs. The match is exact
// and case-sensitive, so mmathPr is found and mmathpr is not.
const RtfWordInfo* FindRtfWord(std::string_view name)
{
    const auto& words = Words();
    const auto found = words.find(name);
    // The pointer goes to the map's own entry, which stays in place because the map is const and
    // static. For example, info yields an entry with Skip, and listtext yields null.
    return found == words.end() ? nullptr : &found->second;
}
