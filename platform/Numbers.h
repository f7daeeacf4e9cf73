#pragma once
// Numbers in files and protocols never depend on the user's locale. These helpers write and read
// them with the C library's "%d", "%f" and "%lf" meaning in the "C" locale, and format numbers
// for display in the German forms.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Platform {

// "%d"
std::string FormatInt(long long value);
// "%.<decimals>f"; "%f" is six decimals.
std::string FormatFixed(double value, int decimals = 6);

// "%lf" and "%d" reading: leading white space is skipped, a sign is allowed, the longest number
// is taken. `used` gets the characters consumed, white space included. Nothing is read from an
// empty or non-numeric text.
std::optional<double> ParseDouble(std::string_view text, size_t* used = nullptr);
std::optional<long long> ParseInt(std::string_view text, size_t* used = nullptr);

// A double as a 32-bit integer: truncated toward zero, held at the ends of the range beyond it;
// nothing for NaN.
std::optional<int32_t> DoubleToInt32(double value);

// Windows' MulDiv: a x b / c rounded to the nearest integer, halves away from zero, through 64
// bits; -1 when c is 0 or the result leaves the int range.
int MulDiv(int a, int b, int c);

// For display: "," before the decimals and "." between thousands ("1.234,50").
std::string FormatGerman(double value, int decimals);
std::string FormatGermanInt(long long value);

} // namespace Platform
