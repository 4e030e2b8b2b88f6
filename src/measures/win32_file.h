// What the Win32 implementations of the file layer and of the class folder share: UTF-8 names as
// UTF-16 for the wide calls, and a handle closed when it goes. Windows only.
#pragma once

#include <string>

#include <windows.h>

// UTF-8 to UTF-16; empty where the bytes are no UTF-8, which no file is named.
std::wstring Wide(const std::string& text);
// A NUL-terminated UTF-16 text as UTF-8.
std::string Utf8(const wchar_t* text);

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
