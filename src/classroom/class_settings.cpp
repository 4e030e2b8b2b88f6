#include "class_settings.h"

#include <cerrno>
#include <cstdio>
#include <random>
#include <stdexcept>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::string_view PredictionsKey = "Vorhersage=";

// Closes a descriptor when it goes.
struct Closer
{
    int Fd;
    ~Closer()
    {
        if (Fd >= 0)
            ::close(Fd);
    }
};

[[noreturn]] void Fail(const std::string& path)
{
    char text[64 + 4096];
    std::snprintf(text, sizeof text, "Cannot create file %s", path.c_str());
    throw std::runtime_error(text);
}

} // namespace

std::string ClassSettingsText(const ClassSettings& settings)
{
    return std::string(PredictionsKey) + (settings.Predictions ? "an" : "aus") + "\r\n";
}

std::optional<ClassSettings> ParseClassSettings(std::string_view bytes)
{
    if (bytes.size() > MaxClassSettingsSize)
        return std::nullopt;
    std::optional<ClassSettings> settings;
    while (!bytes.empty()) {
        const auto end = bytes.find('\n');
        std::string_view line = bytes.substr(0, end);
        bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        if (!line.starts_with(PredictionsKey))
            continue;
        const std::string_view value = line.substr(PredictionsKey.size());
        if (value != "an" && value != "aus")
            return std::nullopt;
        settings = ClassSettings{value == "an"};
    }
    return settings;
}

std::optional<ClassSettings> ReadClassSettings(const std::string& folder)
{
    const Closer directory{::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    if (directory.Fd < 0)
        return std::nullopt;
    const Closer file{::openat(directory.Fd, ClassSettingsFileName,
                               O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)};
    struct stat info;
    if (file.Fd < 0 || ::fstat(file.Fd, &info) != 0 || !S_ISREG(info.st_mode) ||
        std::size_t(info.st_size) > MaxClassSettingsSize)
        return std::nullopt;
    // One byte more than allowed tells a file that grew after fstat.
    char bytes[MaxClassSettingsSize + 1];
    std::size_t done = 0;
    while (done < sizeof bytes) {
        const ssize_t got = ::read(file.Fd, bytes + done, sizeof bytes - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return std::nullopt;
        if (got == 0)
            break;
        done += std::size_t(got);
    }
    return ParseClassSettings(std::string_view(bytes, done));
}

void WriteClassSettings(const std::string& folder, const ClassSettings& settings)
{
    const std::string path = folder + '/' + ClassSettingsFileName;
    const Closer directory{::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    if (directory.Fd < 0)
        Fail(path);
    std::random_device random;
    char temporary[64];
    int fd = -1;
    for (int attempt = 0; attempt < 10 && fd < 0; ++attempt) {
        std::snprintf(temporary, sizeof temporary, "%s.tmp-%08x", ClassSettingsFileName,
                      unsigned(random()));
        fd = ::openat(directory.Fd, temporary,
                      O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0644);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0)
        Fail(path);
    Closer file{fd};
    // Readable by every run of the class whatever the umask.
    ::fchmod(file.Fd, 0644);
    const std::string text = ClassSettingsText(settings);
    const bool written = ::write(file.Fd, text.data(), text.size()) == ssize_t(text.size()) &&
                         ::fsync(file.Fd) == 0 && ::close(std::exchange(file.Fd, -1)) == 0;
    // The rename replaces the name itself, a link standing there included, and never follows it.
    if (!written || ::renameat(directory.Fd, temporary, directory.Fd, ClassSettingsFileName) != 0) {
        ::unlinkat(directory.Fd, temporary, 0);
        if (!written)
            throw std::runtime_error("Stream write error");
        Fail(path);
    }
}
