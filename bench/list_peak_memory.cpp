// Reads a list file (and optionally writes it back) and prints the peak resident memory.
#include <cstdio>
#include <exception>
#include <string>

#include <sys/resource.h>
#include <sys/stat.h>

#include "measures/measure_list.h"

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
        rusage usage;
        ::getrusage(RUSAGE_SELF, &usage);
        std::printf("lines %d file_bytes %lld peak_rss_bytes %lld\n", list.Count(),
                    static_cast<long long>(info.st_size), usage.ru_maxrss * 1024LL);
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "%s\n", failure.what());
        return 1;
    }
    return 0;
}
