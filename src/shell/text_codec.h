// Windows-1252 list bytes to Qt text and back.
#pragma once

#include <QString>
#include <optional>
#include <string>
#include <string_view>

QString FromCp1252(std::string_view bytes);

// The bytes of a text, or nothing when a character cannot be stored; then *badIndex tells where.
std::optional<std::string> ToCp1252(const QString& text, qsizetype* badIndex = nullptr);
