// Parses arbitrary bytes as rich text, without Qt, and checks the document model it hands on.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "rtf/rtf_parser.h"

namespace {

// What the builder relies on: no controls but tabs and line breaks, surrogates in pairs.
void CheckText(const std::u16string& text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if ((c < 0x20 && c != u'\t') || (c >= 0x7F && c < 0xA0) || c == 0x2029 || c == 0xFFFE ||
            c == 0xFFFF)
            std::abort();
        if (c >= 0xDC00 && c <= 0xDFFF)
            std::abort(); // a low surrogate without its high half
        if (c >= 0xD800 && c <= 0xDBFF) {
            if (i + 1 >= text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF)
                std::abort();
            ++i;
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::optional<RtfDocument> document = ParseRtf(bytes);
    if (!document)
        return 0;
    if (!bytes.starts_with("{\\rtf"))
        std::abort();
    if (document->paragraphs.size() > std::size_t(TextMaxParagraphs))
        std::abort();
    std::size_t characters = 0;
    for (const RtfParagraph& paragraph : document->paragraphs) {
        if (paragraph.runs.size() > std::size_t(ParagraphMaxRuns))
            std::abort();
        std::size_t paragraphCharacters = 0;
        // A paragraph in a table names a row and a column the table has room for.
        const RtfCellPlace& cell = paragraph.cell;
        if (cell.table >= 0 &&
            (std::size_t(cell.table) >= document->tables.size() || cell.row < 0 ||
             std::size_t(cell.row) >= document->tables[std::size_t(cell.table)].rows.size() ||
             cell.column < 0 || cell.column >= TableMaxColumns))
            std::abort();
        for (const RtfRun& run : paragraph.runs) {
            if (run.text.empty())
                std::abort();
            if (run.picture >= 0 &&
                (std::size_t(run.picture) >= document->pictures.size() || run.text != u"\uFFFC"))
                std::abort();
            CheckText(run.text);
            paragraphCharacters += run.text.size();
        }
        if (paragraphCharacters > std::size_t(ParagraphMaxCharacters))
            std::abort();
        characters += paragraphCharacters;
    }
    if (characters > std::size_t(TextMaxCharacters))
        std::abort();
    if (document->pictures.size() > std::size_t(PictureMaxCount) ||
        document->tables.size() > std::size_t(TableMaxCount))
        std::abort();
    for (const RtfPicture& picture : document->pictures)
        if (picture.data.empty() || picture.data.size() > std::size_t(PictureMaxBytes))
            std::abort();
    return 0;
}
