/*
 * Converts one UTF-16 unit to one byte and back, so positions in text and bytes agree.
 */
#include "text_codec.h"

#include "measures/cp1252.h"

QString FromCp1252(std::string_view bytes)
{
    QString text;
    text.reserve(qsizetype(bytes.size()));
    for (const char byte : bytes)
        text += QChar(char16_t(Cp1252ToUnicode(static_cast<unsigned char>(byte))));
    return text;
}

std::optional<std::string> ToCp1252(const QString& text, qsizetype* badIndex)
{
    std::string bytes;
    bytes.reserve(std::size_t(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const auto byte = UnicodeToCp1252(text.at(i).unicode());
        if (!byte) {
            // Written on failure only; after a success the caller's value is unchanged. No partial
            // bytes are returned.
            if (badIndex)
                *badIndex = i;
            return std::nullopt;
        }
        bytes += static_cast<char>(*byte);
    }
    return bytes;
}
