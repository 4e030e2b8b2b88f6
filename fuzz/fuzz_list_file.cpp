// Splits arbitrary bytes into list lines, whole and in pieces, and writes them back.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "measures/line_splitter.h"
#include "measures/list_file.h"
#include "measures/measure_list.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view content(reinterpret_cast<const char*>(data), size);
    const MeasureList whole = SplitLines(content);
    const std::vector<std::string> lines = whole.Lines();
    for (const auto& line : lines) {
        if (line.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos)
            std::abort(); // a line never holds a line end or NUL
    }
    // Lines asked for on their own, the last first, are the ones in order; about a hundred of
    // them, spread over the list, so that long inputs stay quick to check.
    const int stride = whole.Count() / 100 + 1;
    for (int i = whole.Count() - 1; i >= 0; i -= stride) {
        if (whole.Line(i) != lines[std::size_t(i)])
            std::abort();
    }

    // The same lines whatever the piece boundaries.
    MeasureList pieces;
    LineSplitter splitter(pieces);
    std::size_t step = size == 0 ? 1 : (data[0] % 7) + 1;
    for (std::size_t i = 0; i < size; i += step)
        splitter.Feed(content.substr(i, step));
    splitter.Finish();
    if (pieces.Lines() != lines)
        std::abort();

    // Written with CR LF and split again, the lines come back unchanged.
    // Each copy of the lines costs as much as a split, so the copy above serves every comparison.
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
