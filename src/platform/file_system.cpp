// What both implementations of the file layer share.
#include "file_system.h"

void WriteFileAtomically(const std::string& fileName, std::string_view content)
{
    WriteFileAtomically(fileName,
                        [content](int fd) { return WriteAll(fd, content.data(), content.size()); });
}
