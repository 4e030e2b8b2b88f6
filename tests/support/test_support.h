// Helpers shared by the tests: a fresh temporary working folder per test, files byte for byte,
// the text of a failure.
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#ifndef _WIN32
#include <unistd.h>
#endif

// Makes a fresh folder the working directory for its lifetime and removes it afterwards.
class TemporaryWorkingDirectory
{
public:
    TemporaryWorkingDirectory()
    {
#ifdef _WIN32
        // A new folder of a random name in the user's temporary folder.
        std::random_device random;
        const std::filesystem::path base = std::filesystem::temp_directory_path();
        do
            path_ = base / ("profitrate-test-" + std::to_string(random()));
        while (!std::filesystem::create_directory(path_));
#else
        char pattern[] = "/tmp/profitrate-test-XXXXXX";
        path_ = ::mkdtemp(pattern);
#endif
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(path_);
    }
    ~TemporaryWorkingDirectory()
    {
        std::filesystem::current_path(previous_);
        std::error_code ignored;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& Path() const
    {
        return path_;
    }

private:
    std::filesystem::path path_;
    std::filesystem::path previous_;
};

inline void WriteBytes(const std::filesystem::path& file, const std::string& bytes)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

inline std::string ReadBytes(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A whole file in one read; ReadBytes takes seconds for tens of megabytes.
inline std::string ReadLarge(const std::filesystem::path& file)
{
    std::string bytes(std::filesystem::file_size(file), '\0');
    std::ifstream(file, std::ios::binary).read(bytes.data(), std::streamsize(bytes.size()));
    return bytes;
}

// The names of the files in folder that start with prefix, sorted.
inline std::vector<std::string> FilesStartingWith(const std::filesystem::path& folder,
                                                  const std::string& prefix)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(prefix, 0) == 0)
            names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The text of the failure the action throws, or "(no failure)".
inline std::string Failure(const std::function<void()>& action)
{
    try {
        action();
    } catch (const std::runtime_error& failure) {
        return failure.what();
    }
    return "(no failure)";
}
