// Parses arbitrary bytes as rich text, without Qt, and checks the document model it hands on.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "start/rtf_parser.h"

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
        for (const RtfRun& run : paragraph.runs) {
            if (run.text.empty())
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
    return 0;
}
