/*
 * Converts between Windows-1252 bytes, Unicode and UTF-8, and folds case on the bytes themselves.
 * One table serves both directions: bytes 0x80 to 0x9F are looked up in it, and all others equal
 * their code point. Utf8ToAnsi holds an unfinished sequence between calls of Put, so input may
 * arrive in pieces of any size, and a Flush must follow the last byte.
 */
#include "Text.h"

#include <array>

namespace Platform {

namespace {
// Unicode code points of bytes 0x80 to 0x9F; 0 marks the five unassigned bytes.
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

char16_t ToUnicode(unsigned char c) {
    if (c >= 0x80 && c < 0xA0) {
        const char16_t u = kHigh[c - 0x80];
        return u ? u : char16_t(c); // unassigned bytes map to the C1 controls, as Windows does
    }
    return char16_t(c);
}

// Searches the table backwards and answers -1 for a character without a byte. An unassigned byte
// matches its own number, so 0x81 survives a round trip, whereas U+0080 has no byte because 0x80
// is the euro sign.
int FromUnicode(char16_t u) {
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return u;
    for (size_t i = 0; i < kHigh.size(); ++i)
        if (kHigh[i] == u || (kHigh[i] == 0 && u == 0x80 + i))
            return static_cast<int>(0x80 + i);
    return -1;
}

unsigned char Upper(unsigned char c) {
    if (c >= 'a' && c <= 'z')
        return static_cast<unsigned char>(c - 32);
    // Lower and upper case lie 32 apart here, except for 0xF7, the division sign. 0xFF is left to
    // the switch, since 32 less would give 0xDF, the letter ß.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7)
        return static_cast<unsigned char>(c - 32);
    switch (c) {
    case 0x9A:
        return 0x8A; // š
    case 0x9C:
        return 0x8C; // œ
    case 0x9E:
        return 0x8E; // ž
    case 0xFF:
        return 0x9F; // ÿ
    default:
        return c;
    }
}
} // namespace

bool HasAnsiForm(const QString& text) {
    // A replaced character comes back as '?' and differs from the original; a real '?' compares
    // equal.
    return FromAnsi(ToAnsi(text)) == text;
}

char32_t AnsiCodePoint(unsigned char c) {
    return ToUnicode(c);
}

int AnsiByte(char32_t codePoint) {
    // The range is checked before the cast, which would otherwise cut 0x10041 down to 'A'.
    return codePoint > 0xFFFF ? -1 : FromUnicode(static_cast<char16_t>(codePoint));
}

QString FromAnsi(std::string_view ansi) {
    QString out(static_cast<qsizetype>(ansi.size()), Qt::Uninitialized);
    for (size_t i = 0; i < ansi.size(); ++i)
        out[static_cast<qsizetype>(i)] = QChar(ToUnicode(static_cast<unsigned char>(ansi[i])));
    return out;
}

std::string ToAnsi(const QString& text) {
    std::string out;
    out.reserve(static_cast<size_t>(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        // A pair gives one '?', not two. A lone surrogate takes the ordinary path below and also
        // ends as '?'.
        if (QChar::isHighSurrogate(u) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ++i; // a character outside the basic plane has no Windows-1252 form
            out.push_back('?');
            continue;
        }
        const int b = FromUnicode(u);
        out.push_back(b < 0 ? '?' : static_cast<char>(b));
    }
    return out;
}

std::string UpperAnsi(std::string_view ansi) {
    std::string out(ansi);
    for (char& c : out)
        c = static_cast<char>(Upper(static_cast<unsigned char>(c)));
    return out;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    // Folding maps one byte to one byte, so texts of different length cannot be equal.
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Upper(static_cast<unsigned char>(a[i])) != Upper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

size_t Utf8ToAnsi::Flush(uint8_t* out) {
    const size_t count = heldCount_;
    for (size_t i = 0; i < count; ++i)
        out[i] = held_[i];
    heldCount_ = 0;
    needed_ = 0;
    return count;
}

// Takes one byte and writes nothing while a sequence is incomplete. E2 82 AC builds the codes 2,
// 0x82 and 0x20AC and then yields the single byte 0x80. The most written at once is four bytes,
// such as three held ones and the ASCII byte that broke them off.
size_t Utf8ToAnsi::Put(uint8_t byte, uint8_t* out) {
    size_t written = 0;
    if (needed_ > 0) {
        if ((byte & 0xC0) == 0x80) {
            held_[heldCount_++] = byte;
            code_ = (code_ << 6) | (byte & 0x3F);
            if (--needed_ > 0)
                return 0;
            // Overlong forms and surrogates are not UTF-8.
            static constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
            // The least code is indexed by the sequence's length. E0 80 AF gives 0x2F, below the
            // 0x800 required of three bytes, so its bytes go out unchanged.
            if (code_ < kLeast[heldCount_] || (code_ >= 0xD800 && code_ <= 0xDFFF) ||
                code_ > 0x10FFFF)
                return Flush(out);
            const int ansi = AnsiByte(code_);
            out[0] = ansi < 0 ? '?' : static_cast<uint8_t>(ansi);
            heldCount_ = 0;
            return 1;
        }
        // The sequence broke off. Its bytes go out first to keep the order, and the new byte is
        // then judged afresh, as it may start a sequence itself.
        written = Flush(out);
        if (byte < 0x80) {
            out[written] = byte;
            return written + 1;
        }
    }
    // C0 and C1 could start only overlong forms, and F5 upwards only codes beyond U+10FFFF. They
    // fall through and pass as single bytes, as do ASCII and stray continuation bytes.
    if (byte >= 0xC2 && byte <= 0xF4) {
        needed_ = byte < 0xE0 ? 1 : byte < 0xF0 ? 2 : 3;
        code_ = byte & (byte < 0xE0 ? 0x1F : byte < 0xF0 ? 0x0F : 0x07);
        held_[0] = byte;
        heldCount_ = 1;
        return written;
    }
    out[written] = byte;
    return written + 1;
}

std::string Utf8ToAnsi::Convert(std::string_view utf8) {
    Utf8ToAnsi decoder;
    std::string out;
    uint8_t bytes[8];
    for (const char c : utf8) {
        const size_t n = decoder.Put(static_cast<uint8_t>(c), bytes);
        out.append(reinterpret_cast<const char*>(bytes), n);
    }
    // A text ending inside a sequence would otherwise lose its last bytes.
    const size_t n = decoder.Flush(bytes);
    out.append(reinterpret_cast<const char*>(bytes), n);
    return out;
}

std::string TrimBlanks(std::string_view text) {
    // Only spaces count; tabs and line ends stay. A text of nothing but spaces becomes empty.
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

} // namespace Platform
