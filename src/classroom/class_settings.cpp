/*
 * Turns the class settings into a line of text and back, and reads or replaces the file that holds
 * it in the class folder. Reading passes from the owner check through a bounded read to the
 * parser, and a step that fails gives no settings instead of default ones. Writing finishes a file
 * under a temporary name before renaming it, so a text written only in part does not get the
 * settings name. Failed writes throw, with a message built around the path.
 */
#include "class_settings.h"

#include <cstdio>
#include <random>
#include <stdexcept>

#include "platform/class_folder.h"

namespace {

constexpr std::string_view PredictionsKey = "Vorhersage=";

// Being noreturn, it can end a switch case below without a break.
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
        // Without a final newline, end is npos and substr takes the whole rest, so the last line
        // counts too.
        std::string_view line = bytes.substr(0, end);
        bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        if (!line.starts_with(PredictionsKey))
            continue;
        const std::string_view value = line.substr(PredictionsKey.size());
        // The match is exact: "Vorhersage=an " with a trailing blank rejects the whole file, even
        // after a good line.
        if (value != "an" && value != "aus")
            return std::nullopt;
        // Where the key stands more than once with valid values, the last line wins.
        settings = ClassSettings{value == "an"};
    }
    // Still empty if no line had the key, so an empty file differs from one that says "aus".
    return settings;
}

std::optional<ClassSettings> ReadClassSettings(const std::string& folder)
{
    const OpenClassFolder directory(folder);
    std::string bytes;
    if (directory.Opened() != OpenClassFolder::State::Open)
        return std::nullopt;
    // The teacher's setting: only a file of the folder's owner counts, so that no student sets
    // it for the class, nor keeps the teacher's from counting by writing one first.
    const FolderEntry self = LookAt(directory, ".");
    const FolderEntry file = LookAt(directory, ClassSettingsFileName);
    // The folder's own entry "." supplies the owner that the file is compared with.
    if (file.What != FolderEntry::Kind::File || file.Owner != self.Owner)
        return std::nullopt;
    // A file bigger than a settings file, or one that grows while it is read, is not ours.
    if (!directory.Read(ClassSettingsFileName, bytes, MaxClassSettingsSize))
        return std::nullopt;
    return ParseClassSettings(bytes);
}

void WriteClassSettings(const std::string& folder, const ClassSettings& settings)
{
    const std::string path = folder + '/' + ClassSettingsFileName;
    const OpenClassFolder directory(folder);
    if (directory.Opened() != OpenClassFolder::State::Open)
        Fail(path);
    std::random_device random;
    const std::string text = ClassSettingsText(settings);
    FolderEntry made;
    // Only a temporary name already in use leads to another try; the other outcomes return or
    // throw at once.
    for (int attempt = 0; attempt < 10; ++attempt) {
        char temporary[64];
        std::snprintf(temporary, sizeof temporary, "%s.tmp-%08x", ClassSettingsFileName,
                      unsigned(random()));
        switch (directory.WriteNew(temporary, text, made)) {
        case OpenClassFolder::Created::Exists:
            // Continues the for loop, which draws a new random suffix; after ten taken names the
            // Fail at the end reports it.
            continue;
        case OpenClassFolder::Created::CannotCreate:
            Fail(path);
        case OpenClassFolder::Created::WriteFailed:
            throw std::runtime_error("Stream write error");
        case OpenClassFolder::Created::Written:
            // The rename replaces the name itself, a link standing there included, and never
            // follows it.
            if (!directory.Replace(temporary, ClassSettingsFileName)) {
                // The temporary file goes first, since both ways out below throw and would leave
                // it in the folder.
                directory.Remove(temporary);
                if (LookAt(directory, ClassSettingsFileName).What == FolderEntry::Kind::Other)
                    throw std::runtime_error(std::string(ClassSettingsBlocked) + ' ' + path);
                Fail(path);
            }
            return;
        }
    }
    Fail(path);
}
