// Reads arbitrary amount lines under both separators; a number read is finite and formats.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "core/number_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (const char separator : {',', '.'}) {
        try {
            const float value = ParseAmount(text, separator);
            if (!std::isfinite(value))
                std::abort();
            const std::string shown = FormatNumber(value, separator);
            if (shown.empty() || shown == "-0,00" || shown == "-0.00")
                std::abort();
        } catch (const std::runtime_error&) {
            // Not a number: the expected failure.
        }
    }
    return 0;
}
