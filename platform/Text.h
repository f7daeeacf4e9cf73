#pragma once
// Text inside the system is std::string holding Windows-1252 bytes, as the data set and the file
// formats store it. It turns into QString only at the user interface, through this pair.

#include <QString>

#include <cstddef>
#include <cstdint>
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

// Turns UTF-8 into Windows-1252 byte by byte, for readers of other programs' files: characters
// Windows-1252 lacks become '?'; bytes that are not UTF-8 (overlong forms and surrogates too) are
// taken as Windows-1252 bytes.
class Utf8ToAnsi {
public:
    // Writes what the byte completes into `out` (at most 4 bytes) and answers how many.
    size_t Put(uint8_t byte, uint8_t* out);
    // Writes the bytes of an unfinished sequence as they are and answers how many.
    size_t Flush(uint8_t* out);
    // Whether no sequence is unfinished, so that ASCII may pass straight through.
    bool Idle() const { return needed_ == 0; }

    // A whole text.
    static std::string Convert(std::string_view utf8);

private:
    // The sequence being read: its bytes so far, how many more it needs, its code so far.
    uint8_t held_[4] = {};
    size_t heldCount_ = 0;
    size_t needed_ = 0;
    char32_t code_ = 0;
};

// ASCII and Windows-1252 letters folded to upper case, for case-insensitive names.
std::string UpperAnsi(std::string_view ansi);
bool EqualsNoCase(std::string_view a, std::string_view b);

// The text without the blanks that fixed-width table fields are padded with, on either side.
std::string TrimBlanks(std::string_view text);

} // namespace Platform
