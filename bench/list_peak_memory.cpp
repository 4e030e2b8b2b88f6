// Reads a list file (and optionally writes it back) and prints the peak resident memory.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <string>

#include <sys/stat.h>

#include "measures/list_file.h"
#include "measures/measure_list.h"

// The high-water mark of this program's own memory. getrusage() would give at least what the
// process held before it ran this program, which for a child spawned by a benchmark is the
// benchmark's memory.
long long PeakResidentBytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0)
            return std::atoll(line.c_str() + 6) * 1024LL;
    }
    return -1;
}

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s LISTFILE [COPY]\n", argv[0]);
        return 2;
    }
    try {
        const MeasureList list = ReadListFile(argv[1]);
        if (argc > 2)
            WriteListFile(list, argv[2]);
        struct stat info;
        ::stat(argv[1], &info);
        std::printf("lines %d file_bytes %lld peak_rss_bytes %lld\n", list.Count(),
                    static_cast<long long>(info.st_size), PeakResidentBytes());
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "%s\n", failure.what());
        return 1;
    }
    return 0;
}
