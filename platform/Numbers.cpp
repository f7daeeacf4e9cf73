/*
 * Converts between numbers and text with to_chars and from_chars, which ignore the locale, and
 * adds the rounding and range rules around them. The parsers take white space and sign themselves,
 * hand the rest to from_chars and count the used characters from the start of the text. The German
 * forms regroup the plain text instead of formatting anew. Failure shows in the result: an empty
 * optional, an empty string, or -1 from MulDiv.
 */
#include "Numbers.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace Platform {

namespace {
size_t SkipSpace(std::string_view text) {
    size_t i = 0;
    // The range from tab to carriage return also holds line feed, vertical tab and form feed,
    // which makes this the set of isspace in the "C" locale.
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
        ++i;
    return i;
}

// Groups the digits of an unsigned integer text with '.'.
std::string GroupThousands(std::string_view digits) {
    std::string out;
    const size_t n = digits.size();
    for (size_t i = 0; i < n; ++i) {
        // A dot goes in where a multiple of three digits remains: 1234567 gets one at i = 1 and
        // one at i = 4.
        if (i > 0 && (n - i) % 3 == 0)
            out.push_back('.');
        out.push_back(digits[i]);
    }
    return out;
}

// The power of ten of a decimal number's leading non-zero digit ("0012.5" 1, "0.05e-3" -5), for a
// number that has one. Only its sign matters to the caller, so a huge exponent is held at a
// bound far beyond any digit count.
long long DecimalOrder(std::string_view number) {
    // Ten times this bound plus nine still fits long long, so the exponent loop below cannot
    // overflow.
    constexpr long long Bound = 1LL << 52;
    size_t i = 0;
    long long order = -1;
    bool leading = true;
    long long zerosAfterPoint = 0;
    for (; i < number.size() && number[i] >= '0' && number[i] <= '9'; ++i) {
        if (leading && number[i] == '0')
            continue;
        leading = false;
        ++order;
    }
    if (i < number.size() && number[i] == '.') {
        for (++i; i < number.size() && number[i] >= '0' && number[i] <= '9'; ++i) {
            if (leading && number[i] == '0')
                ++zerosAfterPoint;
            else
                leading = false;
        }
        // Without a non-zero digit before the point the zeros after it decide: 0.05e-3 has one,
        // which gives -1 - 1 = -2, and the exponent makes it -5.
        if (order < 0)
            order = -1 - zerosAfterPoint;
    }
    if (i < number.size() && (number[i] == 'e' || number[i] == 'E')) {
        ++i;
        const bool negative = i < number.size() && number[i] == '-';
        if (i < number.size() && (number[i] == '-' || number[i] == '+'))
            ++i;
        long long exponent = 0;
        for (; i < number.size() && number[i] >= '0' && number[i] <= '9'; ++i)
            exponent = std::min(Bound, exponent * 10 + (number[i] - '0'));
        order += negative ? -exponent : exponent;
    }
    return order;
}
} // namespace

std::string FormatInt(long long value) {
    char buf[32];
    const auto res = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, res.ptr);
}

std::string FormatFixed(double value, int decimals) {
    // The largest double has 309 digits before the point; with sign and point that leaves 89
    // decimals. Text that does not fit makes to_chars fail and the result empty.
    char buf[400];
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed,
                                   decimals < 0 ? 0 : decimals);
    if (res.ec != std::errc())
        return std::string();
    return std::string(buf, res.ptr);
}

std::optional<double> ParseDouble(std::string_view text, size_t* used) {
    size_t i = SkipSpace(text);
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // from_chars takes no sign of its own beyond '-', and no '+'.
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        return std::nullopt;
    double value = 0;
    const auto res = std::from_chars(text.data() + i, text.data() + text.size(), value);
    if (res.ec == std::errc::invalid_argument)
        return std::nullopt;
    if (res.ec == std::errc::result_out_of_range) {
        // Like strtod: an overflow gives infinity, an underflow zero.
        const std::string_view number(text.data() + i,
                                      static_cast<size_t>(res.ptr - text.data()) - i);
        // from_chars leaves value alone here and reports both cases alike. The order tells them
        // apart: 1e400 has 400 and becomes infinity, 1e-400 has -400 and becomes zero.
        value = DecimalOrder(number) < 0 ? 0.0 : HUGE_VAL;
    }
    if (used)
        *used = static_cast<size_t>(res.ptr - text.data());
    return negative ? -value : value;
}

std::optional<long long> ParseInt(std::string_view text, size_t* used) {
    size_t i = SkipSpace(text);
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // Read unsigned because the lowest long long has a magnitude of 2^63, one more than the
    // highest value can hold.
    unsigned long long magnitude = 0;
    const auto res = std::from_chars(text.data() + i, text.data() + text.size(), magnitude);
    if (res.ec == std::errc::invalid_argument)
        return std::nullopt;
    // Unlike ParseDouble, a number out of range gives nothing, and `used` stays untouched.
    if (res.ec == std::errc::result_out_of_range || magnitude > 9223372036854775808ull ||
        (!negative && magnitude == 9223372036854775808ull))
        return std::nullopt;
    if (used)
        *used = static_cast<size_t>(res.ptr - text.data());
    // The subtraction wraps in unsigned arithmetic, so a magnitude of 2^63 turns into the lowest
    // long long without negating a signed value.
    return negative ? static_cast<long long>(0 - magnitude) : static_cast<long long>(magnitude);
}

std::string FormatGerman(double value, int decimals) {
    std::string fixed = FormatFixed(value, decimals);
    // The empty check protects fixed[0] below; infinity and NaN have no digits to group.
    if (fixed.empty() || !std::isfinite(value))
        return fixed;
    std::string sign;
    if (fixed[0] == '-') {
        sign = "-";
        fixed.erase(0, 1);
    }
    const size_t dot = fixed.find('.');
    // With no decimals dot is npos and substr takes the whole text. 1234.5 at two decimals goes
    // from "1234.50" to "1.234,50".
    std::string out = sign + GroupThousands(std::string_view(fixed).substr(0, dot));
    if (dot != std::string::npos)
        out += "," + fixed.substr(dot + 1);
    return out;
}

std::string FormatGermanInt(long long value) {
    std::string digits = FormatInt(value);
    // The minus must not count as a digit, or -123 would come out as "-.123".
    if (digits[0] == '-')
        return "-" + GroupThousands(std::string_view(digits).substr(1));
    return GroupThousands(digits);
}

int MulDiv(int a, int b, int c) {
    if (c == 0)
        return -1;
    const long long product = static_cast<long long>(a) * b;
    const long long half = std::llabs(static_cast<long long>(c)) / 2;
    const bool negative = (product < 0) != (c < 0);
    // Rounding the magnitudes and setting the sign afterwards sends halves away from zero on both
    // sides: -7 * 1 / 2 gives (7 + 1) / 2 = 4, then -4.
    const long long magnitude =
        (std::llabs(product) + half) / std::llabs(static_cast<long long>(c));
    const long long result = negative ? -magnitude : magnitude;
    if (result < INT_MIN || result > INT_MAX)
        return -1;
    return static_cast<int>(result);
}

std::optional<int32_t> DoubleToInt32(double value) {
    if (std::isnan(value))
        return std::nullopt;
    // Casting a double beyond the int range is undefined, so both ends are settled before the
    // cast.
    if (value >= 2147483647.0)
        return std::numeric_limits<int32_t>::max();
    if (value <= -2147483648.0)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

} // namespace Platform
