// What the Win32 implementations of the file layer and of the class folder share: UTF-8 names as
// UTF-16 for the wide calls, and a handle closed when it goes. Windows only.
#pragma once

#include <cstddef>
#include <string>

#include <windows.h>

// UTF-8 to UTF-16; empty where the bytes are no UTF-8, which no file is named.
std::wstring Wide(const std::string& text);
// A NUL-terminated UTF-16 text as UTF-8.
std::string Utf8(const wchar_t* text);

// Reads at most size bytes of file: the bytes read, 0 at the end, less than 0 where it failed.
long long ReadSome(HANDLE file, char* to, std::size_t size);

// Renames from over to in one step, a link at to replaced itself, written through to the disk
// before it returns. A file another program holds open cannot be replaced; a reader or a virus
// scanner lets go of it soon, so a few tries over half a second.
bool MoveReplacing(const std::wstring& from, const std::wstring& to);

// A handle, closed when it goes out of scope.
class Handle
{
public:
    explicit Handle(HANDLE handle) : handle_(handle) {}
    ~Handle()
    {
        if (Valid())
            ::CloseHandle(handle_);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    HANDLE Get() const { return handle_; }
    // OpenProcess fails with a null handle, CreateFileW with INVALID_HANDLE_VALUE.
    bool Valid() const { return handle_ && handle_ != INVALID_HANDLE_VALUE; }

private:
    HANDLE handle_;
};
