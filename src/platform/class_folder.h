// The class folder's file operations: class_folder_posix.cpp and class_folder_win32.cpp. The
// folder is shared with others who may plant links or files in it: nothing here follows a link
// inside it, and a file is created only where nothing stands.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// What stands at a name in the folder, the name itself looked at, never what a link points to.
struct FolderEntry
{
    enum class Kind
    {
        Free,    // nothing
        File,    // a regular file
        Other,   // a link, a folder or anything else
        Unknown, // could not be told: the folder is away or closed to us
    };
    Kind What = Kind::Unknown;
    bool OwnedByUser = false;                 // where the system tells it (POSIX); true on Windows
    unsigned long long Owner = 0;             // the owner's user id (POSIX); 0 on Windows
    unsigned long long Device = 0, Inode = 0; // on Windows: the volume and the file's index
    unsigned long long Links = 1;             // the names the file has, where the system tells it
    long long Size = 0;
    long long Modified = 0, Changed = 0; // nanoseconds since 1970
};

// A class folder, opened for as long as the object lives.
class OpenClassFolder
{
public:
    enum class State
    {
        Open,
        Missing,   // not there, or not a folder
        Unreadable // there, but closed to us
    };
    explicit OpenClassFolder(const std::string& path);
    ~OpenClassFolder();
    OpenClassFolder(const OpenClassFolder&) = delete;
    OpenClassFolder& operator=(const OpenClassFolder&) = delete;
    State Opened() const { return state_; }

    // Calls take with the name of every entry, hidden ones too, until it returns false; false
    // where the folder cannot be listed.
    bool List(const std::function<bool(std::string_view name)>& take) const;
    FolderEntry Look(const std::string& name) const;
    // The whole regular file name, or false where it cannot be opened or holds more than
    // maxBytes; a file that grows while it is read is read only to the bound.
    bool Read(const std::string& name, std::string& bytes, std::size_t maxBytes) const;

    enum class Created
    {
        Written,
        Exists,       // something stands at the name
        CannotCreate, // the folder refused it
        WriteFailed   // created, but a write or the flush failed; the file is removed again
    };
    // Creates the file name where nothing stands, writes bytes to it and flushes them to the
    // disk; made is the file as written. Readable by all, writable by this user only on POSIX.
    Created WriteNew(const std::string& name, const std::string& bytes, FolderEntry& made) const;
    // Renames from over to in one step; to itself is replaced, never what a link there points to.
    bool Replace(const std::string& from, const std::string& to) const;
    bool Remove(const std::string& name) const;

private:
    std::string path_;
    std::intptr_t native_ = -1; // the folder's descriptor (POSIX) or handle (Windows)
    State state_ = State::Missing;
};

// What stands at name in folder ("." for the folder itself), as the class files' and the
// settings' code see it: through the filter set here, where one is set. Tests put in one that
// reports what a school share may: another owner, inode numbers given anew, a write time set at
// close.
FolderEntry LookAt(const OpenClassFolder& folder, const std::string& name);
void SetFolderEntryFilter(std::function<void(const std::string& name, FolderEntry&)> filter);
