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
// Whether every character of the text has a Windows-1252 form, so that ToAnsi keeps it whole.
bool HasAnsiForm(const QString& text);

// The Unicode code point of a Windows-1252 byte; the five unassigned bytes give the C1 controls
// of the same number.
char32_t AnsiCodePoint(unsigned char c);
// The Windows-1252 byte of a code point; -1 when it has none.
int AnsiByte(char32_t codePoint);

// ASCII and Windows-1252 letters folded to upper case, for case-insensitive names.
std::string UpperAnsi(std::string_view ansi);
bool EqualsNoCase(std::string_view a, std::string_view b);

// The text without the blanks that fixed-width table fields are padded with, on either side.
std::string TrimBlanks(std::string_view text);

} // namespace Platform
