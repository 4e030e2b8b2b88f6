/*
 * Polls the working directory for the writer's temporary files and judges a save's progress by
 * size alone.
 */
#include "save_watch.h"

#include <string>

#include <sys/stat.h>

#include "measures/list_file.h"
#include "measures/measure_list.h"
#include "test_support.h"
#include "waiting_process.h"

bool WaitForTemporary(WaitingProcess& writer, Temporary wanted, std::size_t size1,
                      std::size_t size2)
{
    if (wanted == Temporary::Any)
        return true;
    const std::string prefix =
        std::string(OwnListFile) + ".tmp-" + std::to_string(writer.Pid()) + "-";
    // Bounded by reported saves, not time: the writer must keep saving.
    for (int saves = 0; saves < 50;) {
        for (const std::string& name : FilesStartingWith(".", prefix)) {
            struct stat info;
            // The file may have gone since the listing.
            if (::stat(name.c_str(), &info) != 0)
                continue;
            const auto size = std::size_t(info.st_size);
            const bool complete = size == size1 || size == size2;
            // With sizes 900 and 1000, 400 bytes is Growing, 900 Complete, 0 neither.
            if (wanted == (complete ? Temporary::Complete : Temporary::Growing) && size > 0)
                return true;
        }
        saves += writer.TakeReports();
    }
    return false;
}
