// Faults of the disk for the tests: unwritable files, a full disk, a file size limit.
#pragma once

#include <filesystem>
#include <sys/resource.h>
#include <sys/types.h>

// Makes a file or folder unwritable for its lifetime: by its mode bits, and where they do not
// bind (the superuser), by the immutable attribute. Works() is false where neither does.
class WriteProtection
{
public:
    explicit WriteProtection(std::filesystem::path path);
    ~WriteProtection() { Lift(); }
    WriteProtection(const WriteProtection&) = delete;
    WriteProtection& operator=(const WriteProtection&) = delete;
    bool Works() const;
    void Lift();

private:
    std::filesystem::path path_;
    mode_t mode_ = 0;
    bool immutable_ = false;
};

// A tmpfs of the given size mounted on a new folder, unmounted again at the end; Mounted() is
// false where the system does not allow it.
class SmallDisk
{
public:
    SmallDisk(const std::filesystem::path& folder, const char* size);
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
    bool Mounted() const { return mounted_; }

private:
    std::filesystem::path folder_;
    bool mounted_ = false;
};

// Fills the disk that holds folder until nothing more fits.
void FillDisk(const std::filesystem::path& folder);

// Lets files of this process grow to at most limit bytes for its lifetime; a write beyond it
// fails with EFBIG instead of raising SIGXFSZ.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t limit);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit previous_{};
    void (*previousHandler_)(int) = nullptr;
};
