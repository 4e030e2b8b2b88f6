// Peak memory of reading a class folder as the tab "Klasse" does (three reads with its cache,
// each game checked against the list and summarised), on the folder that once took gigabytes:
// one file of 650 KB hard-linked 2,000 times. Once as the system reports the links, once as a
// share that numbers the files anew on every look, where only the run id tells the copies.
// Prints JSON: the peak resident memory of this process in MB per folder, the games shown.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

#include "classroom/class_check.h"
#include "classroom/class_file.h"
#include "classroom/class_summary.h"
#include "core/game.h"
#include "measures/cp1252.h"
#include "measures/list_file.h"
#include "platform/class_folder.h"

namespace {

double PeakMegabytes()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

// A file of played games of the shipped list, about bytes long.
void WriteBigFile(const std::string& folder, const MeasureList& list, std::size_t bytes)
{
    const std::string listText = ListColumnText(list, true);
    std::vector<ClassRecord> records;
    ClassFileState run{"profitrate-000000-gross.csv"};
    // The size looked at every 100 games, then the games beyond it left out.
    for (int game = 0;; ++game) {
        if (game % 100 == 0 && ClassCsv(records, ',', run.RunId).size() >= bytes)
            break;
        Game played;
        played.NewGame();
        FinishedGame finished{
            "Sch\u00FCler " + std::to_string(game % 30), {}, {}, "16.12.2026 07:01"};
        for (int i = 0; i < 4; ++i) {
            const int n = 1 + (game + i * (1 + game % 4)) % MeasureCount;
            played.TakeMeasure(n, list, ',');
            finished.Measures[std::size_t(i)] = Cp1252ToUtf8(list.Line(NameLine(n)));
        }
        finished.Final = {played.m(), played.c(), played.v(), played.Rate(), false};
        records.push_back({finished, listText, "0f3a"});
    }
    while (!records.empty() && ClassCsv(records, ',', run.RunId).size() > bytes)
        records.resize(records.size() - 10);
    WriteClassFile(folder, run, records, ',');
}

} // namespace

int main()
{
    const MeasureList list = ReadListFile(SHIPPED_DATA_DIR "/standardliste.txt");
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("class_memory-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    WriteBigFile(folder.string(), list, 650 * 1024);
    const std::filesystem::path big = folder / "profitrate-000000-gross.csv";
    for (int i = 1; i < 2000; ++i)
        std::filesystem::create_hard_link(
            big, folder / ("profitrate-link-" + std::to_string(10000 + i) + ".csv"));
    const double before = PeakMegabytes();

    const auto readAsTheTab = [&] {
        ClassFolderCache cache;
        std::size_t shown = 0;
        for (int poll = 0; poll < 3; ++poll) {
            ClassFolderRead read = ReadClassFolder(folder.string(), &cache);
            const std::array<const MeasureList*, 1> lists = {&list};
            CheckClassGames(read.Games, lists, ',');
            const ClassSummary summary = SummarizeClass(std::move(read.Games), list, ',');
            shown = summary.Games.size() + summary.OtherList.size();
        }
        return shown;
    };
    const std::size_t links = readAsTheTab();
    const double linksPeak = PeakMegabytes();
    // A share that gives every file a new number at every look.
    unsigned long long fresh = 1'000'000;
    SetFolderEntryFilter([&](const std::string&, FolderEntry& entry) { entry.Inode = ++fresh; });
    const std::size_t renumbered = readAsTheTab();
    SetFolderEntryFilter(nullptr);
    const double renumberedPeak = PeakMegabytes();
    std::filesystem::remove_all(folder);

    std::printf("{\"file_KB\": %.0f, \"links\": 2000, \"before_MB\": %.1f, "
                "\"hard_links_peak_MB\": %.1f, \"hard_links_games\": %zu, "
                "\"renumbered_peak_MB\": %.1f, \"renumbered_games\": %zu}\n",
                650.0, before, linksPeak, links, renumberedPeak, renumbered);
    return 0;
}
