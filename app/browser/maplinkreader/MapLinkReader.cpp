#include "MapLinkReader.h"

#include "platform/Numbers.h"

#include <limits>
#include <optional>

namespace Modul::MapLinks {

namespace {

bool IsSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// Whether `word` follows at `at` without regard to case; moves `at` over the characters that
// matched, as the C library's scanner consumes them.
bool Consume(std::string_view text, size_t& at, std::string_view word) {
    for (char w : word) {
        if (at >= text.size() || Lower(text[at]) != w)
            return false;
        ++at;
    }
    return true;
}

// The end of the characters the C library's "%lf" scanner takes from `at` on (white space,
// sign, "nan", "inf" or "infinity", digits with one point and an exponent whose sign and digits
// may be missing), or nothing when that input is no number. The number itself is then read
// from these characters alone.
std::optional<size_t> FloatItemEnd(std::string_view text, size_t at) {
    while (at < text.size() && IsSpace(text[at]))
        ++at;
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
        ++at;
    if (at < text.size() && Lower(text[at]) == 'n')
        return Consume(text, at, "nan") ? std::optional(at) : std::nullopt;
    if (at < text.size() && Lower(text[at]) == 'i') {
        if (!Consume(text, at, "inf"))
            return std::nullopt;
        if (at < text.size() && Lower(text[at]) == 'i' && !Consume(text, at, "inity"))
            return std::nullopt;
        return at;
    }
    bool digits = false;
    bool point = false;
    for (; at < text.size(); ++at) {
        if (IsDigit(text[at]))
            digits = true;
        else if (text[at] == '.' && !point)
            point = true;
        else
            break;
    }
    if (!digits)
        return std::nullopt;
    if (at < text.size() && Lower(text[at]) == 'e') {
        ++at;
        if (at < text.size() && (text[at] == '+' || text[at] == '-'))
            ++at;
        while (at < text.size() && IsDigit(text[at]))
            ++at;
    }
    return at;
}

std::optional<double> ReadFloat(std::string_view text, size_t& at) {
    const auto end = FloatItemEnd(text, at);
    if (!end)
        return std::nullopt;
    const auto value = Platform::ParseDouble(text.substr(at, *end - at));
    if (value)
        at = *end;
    return value;
}

std::optional<int> ReadInt(std::string_view text, size_t& at) {
    size_t used = 0;
    const auto value = Platform::ParseInt(text.substr(at), &used);
    if (!value || *value < std::numeric_limits<int>::min() ||
        *value > std::numeric_limits<int>::max())
        return std::nullopt;
    at += used;
    return int(*value);
}

bool Literal(std::string_view text, size_t& at, std::string_view literal) {
    if (text.substr(at, literal.size()) != literal)
        return false;
    at += literal.size();
    return true;
}

} // namespace

MapLink ReadMapLink(std::string_view text) {
    MapLink link;
    size_t at = 0;
    if (!Literal(text, at, "("))
        return link;
    const auto entry = ReadInt(text, at);
    if (!entry)
        return link;
    link.entry = *entry;
    link.count = 1;
    double* values[] = {&link.easting, &link.northing, &link.zoom};
    for (double* value : values) {
        if (!Literal(text, at, "),("))
            return link;
        const auto read = ReadFloat(text, at);
        if (!read)
            return link;
        *value = *read;
        ++link.count;
    }
    return link;
}

} // namespace Modul::MapLinks
