// The class's settings, set by the teacher in the tab "Klasse": a small file in the class folder
// that every run there reads before each new game. No Qt.
#pragma once

#include <optional>
#include <string>
#include <string_view>

struct ClassSettings
{
    bool Predictions = false; // "Vorhersage vor jeder Maßnahme" for the whole class

    bool operator==(const ClassSettings&) const = default;
};

// Hidden, so the reader of the class files passes it over instead of counting it as foreign.
inline constexpr const char* ClassSettingsFileName = ".profitrate-einstellungen";
// A settings file is a few lines; anything bigger is not ours.
inline constexpr std::size_t MaxClassSettingsSize = 4096;

// "Vorhersage=an\r\n" or "Vorhersage=aus\r\n".
std::string ClassSettingsText(const ClassSettings& settings);
// The settings from a file's bytes; nothing where they are not a settings file. Unknown lines
// are passed over, so a later version may add some.
std::optional<ClassSettings> ParseClassSettings(std::string_view bytes);

// Reads the folder's settings file without following a link, and no more than
// MaxClassSettingsSize bytes of it; nothing where it is missing, no regular file, too big, not
// ours, or not owned by the owner of the folder (the teacher, who made the folder). May wait on a
// share that hangs: call it off the window's thread.
std::optional<ClassSettings> ReadClassSettings(const std::string& folder);
// Writes the settings file as a whole: a new temporary file created there without following a
// link, then renamed over the old one. Fails with "Cannot create file %s", "Stream write error",
// or ClassSettingsBlocked where a folder stands at the settings file's name.
inline constexpr std::string_view ClassSettingsBlocked = "A folder stands at";
void WriteClassSettings(const std::string& folder, const ClassSettings& settings);
