// Reads arbitrary bytes as a class file, writes the games read as the teacher's copy and reads
// that again.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "classroom/class_file.h"

namespace {

// Characters of UTF-8 text: its bytes that do not continue a character.
std::size_t Characters(const std::string& text)
{
    std::size_t count = 0;
    for (const char byte : text)
        count += (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
    return count;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // A small bound on the games, so that the bound itself is reached.
    constexpr std::size_t maxGames = 50;
    std::vector<ClassGame> games;
    const ClassFileRead read = ParseClassCsv(bytes, "f.csv", games, maxGames);
    if (games.size() > maxGames || (!read.Ours && (!games.empty() || read.SkippedRows != 0)))
        std::abort();
    for (const ClassGame& game : games) {
        if (Characters(game.Name) > MaxClassTextLength + 1 || game.RateValue > MaxClassNumber ||
            game.RateValue < -MaxClassNumber || game.Time.size() != 16)
            std::abort();
        for (const std::string& measure : game.Measures)
            if (Characters(measure) > MaxClassTextLength + 1)
                std::abort();
    }

    // Every game read is written and comes back; a second round changes nothing more.
    std::vector<ClassGame> again;
    const ClassFileRead copy = ParseClassCsv(ClassGamesCsv(games), "f.csv", again, maxGames);
    if (!copy.Ours || copy.SkippedRows != 0 || again.size() != games.size())
        std::abort();
    std::vector<ClassGame> third;
    ParseClassCsv(ClassGamesCsv(again), "f.csv", third, maxGames);
    if (third != again)
        std::abort();
    return 0;
}
