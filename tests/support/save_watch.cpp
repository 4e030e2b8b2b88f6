#include "save_watch.h"

#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "measures/list_file.h"
#include "measures/measure_list.h"
#include "test_support.h"

bool WaitForTemporary(pid_t writer, int progress, Temporary wanted, std::size_t size1,
                      std::size_t size2)
{
    if (wanted == Temporary::Any)
        return true;
    const std::string prefix = std::string(OwnListFile) + ".tmp-" + std::to_string(writer) + "-";
    for (int saves = 0; saves < 50;) {
        for (const std::string& name : FilesStartingWith(".", prefix)) {
            struct stat info;
            if (::stat(name.c_str(), &info) != 0)
                continue;
            const auto size = std::size_t(info.st_size);
            const bool complete = size == size1 || size == size2;
            if (wanted == (complete ? Temporary::Complete : Temporary::Growing) && size > 0)
                return true;
        }
        char done;
        while (::read(progress, &done, 1) == 1)
            ++saves;
    }
    return false;
}
