// Splits arbitrary bytes into list lines and writes them back.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "measures/list_file.h"
#include "measures/measure_list.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view content(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> lines = SplitLines(content).Lines();
    for (const auto& line : lines) {
        if (line.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos)
            std::abort(); // a line never holds a line end or NUL
    }

    // Written with CR LF and split again, the lines come back unchanged.
    std::string written;
    written.reserve(size + 2 * lines.size());
    for (const auto& line : lines) {
        written += line;
        written += "\r\n";
    }
    if (SplitLines(written).Lines() != lines)
        std::abort();
    return 0;
}
