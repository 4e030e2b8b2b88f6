// What the Win32 implementations of the file layer and of the class folder share.
#include "win32_file.h"

#include <algorithm>

std::wstring Wide(const std::string& text)
{
    // The API rejects a length of zero as an error, so empty text is answered before the call.
    if (text.empty())
        return {};
    const int size = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(),
                                           int(text.size()), nullptr, 0);
    // The first call only measures and gives 0 for bytes that are no UTF-8; wide then stays empty,
    // which WriteFileAtomically and ReadWholeFile test for.
    std::wstring wide(std::size_t(std::max(size, 0)), L'\0');
    if (size > 0)
        ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), int(text.size()),
                              wide.data(), size);
    return wide;
}

std::string Utf8(const wchar_t* text)
{
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    // The size counts the NUL: "ab" measures 3, and dropping the last leaves 2. A failed
    // measurement still makes one character, so pop_back has something to remove.
    std::string narrow(std::size_t(std::max(size, 1)), '\0');
    if (size > 0)
        ::WideCharToMultiByte(CP_UTF8, 0, text, -1, narrow.data(), size, nullptr, nullptr);
    narrow.pop_back(); // the terminating NUL
    return narrow;
}

long long ReadSome(HANDLE file, char* to, std::size_t size)
{
    DWORD got = 0;
    // A larger request is cut to 1 GiB, so fewer bytes than asked need not mean the end.
    if (!::ReadFile(file, to, DWORD(std::min<std::size_t>(size, 1 << 30)), &got, nullptr))
        return -1;
    return got;
}

bool MoveReplacing(const std::wstring& from, const std::wstring& to)
{
    for (int attempt = 0; attempt < 10; ++attempt) {
        if (attempt > 0)
            ::Sleep(50);
        if (::MoveFileExW(from.c_str(), to.c_str(),
                          MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return true;
        const DWORD error = ::GetLastError();
        if (error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION)
            return false;
    }
    return false;
}
