#pragma once
// Text inside the system is std::string holding Windows-1252 bytes, as the data set and the file
// formats store it. It turns into QString only at the user interface, through this pair.

#include <QString>

#include <string>
#include <string_view>

namespace Platform {

QString FromAnsi(std::string_view ansi);
// Characters without a Windows-1252 form become '?'.
std::string ToAnsi(const QString& text);

// ASCII and Windows-1252 letters folded to upper case, for case-insensitive names.
std::string UpperAnsi(std::string_view ansi);
bool EqualsNoCase(std::string_view a, std::string_view b);

// The text without the blanks that fixed-width table fields are padded with, on either side.
std::string TrimBlanks(std::string_view text);

} // namespace Platform
