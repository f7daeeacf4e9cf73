/*
 * Decides whether one line of text yields an acceptable time or position and stores it where
 * GetTime and GetPosition point. ParseSentence checks name and checksum, splits the line in place,
 * reads the stamp and then the coordinates, and stores a position only after all its checks have
 * passed. The stored stamps link one sentence to the next, so the order in which lines are fed
 * matters.
 */
#include "NmeaParser.h"

#include <chrono>
#include <cstring>

namespace NMEA {

namespace {

constexpr int kHalfDay = 12 * 3600;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

int HexValue(char c) {
    if (IsDigit(c))
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

uint32_t Ticks() {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

// Whether a fresh stamp may follow the stored one: not older, or older by more than half a day,
// which is the step back at midnight UTC. Nothing unset follows a set stamp.
bool Follows(const TimeStamp& stored, const TimeStamp& fresh) {
    if (!stored.IsSet())
        return true;
    if (!fresh.IsSet())
        return false;
    // From 23:59:59 to 00:00:01 the difference is 86399 - 1 = 86398 seconds, above 43200, so the
    // fresh stamp is taken; from 12:00:00 to 11:59:59 it is 1, so it is refused.
    return fresh.Compare(stored) >= 0 || stored.SecondOfDay() - fresh.SecondOfDay() > kHalfDay;
}

// A "*hh" after the sentence must be the exclusive or of every character between "$" and "*";
// the sentence then ends at the "*". True without a checksum.
bool ChecksumHolds(char* line) {
    char* star = std::strchr(line, '*');
    if (!star)
        return true;
    const uint8_t sum = Checksum(line + 1, star);
    const int high = HexValue(star[1]);
    // The second digit is read only after a valid first one, so a line ending in "*" is not read
    // past its NUL.
    const int low = high < 0 ? -1 : HexValue(star[2]);
    if (low < 0 || sum != high * 16 + low)
        return false;
    *star = '\0';
    return true;
}

} // namespace

uint32_t TimeStamp::Fraction() const {
    return static_cast<uint32_t>(fraction[0]) << 24 | static_cast<uint32_t>(fraction[1]) << 16 |
           static_cast<uint32_t>(fraction[2]) << 8 | fraction[3];
}

void TimeStamp::SetFraction(uint32_t value) {
    fraction[0] = static_cast<uint8_t>(value >> 24);
    fraction[1] = static_cast<uint8_t>(value >> 16);
    fraction[2] = static_cast<uint8_t>(value >> 8);
    fraction[3] = static_cast<uint8_t>(value);
}

int TimeStamp::Compare(const TimeStamp& other) const {
    // The seven bytes cover hours, minutes, seconds and the four fraction bytes, so these members
    // must stay adjacent and in this order, with the fraction's most significant byte first.
    return std::memcmp(&hours, &other.hours, 7);
}

uint8_t Checksum(const char* begin, const char* end) {
    uint8_t sum = 0;
    for (const char* p = begin; p < end; ++p)
        sum ^= static_cast<uint8_t>(*p);
    return sum;
}

size_t SplitNmeaFields(char* text, char** fields, size_t maxFields) {
    size_t count = 0;
    char* p = text;
    // Each comma found becomes the NUL that ends the field before it: ",a,b" gives "a" and "b". At
    // maxFields the search stops, and the last field keeps the rest of the text, commas included.
    while (count < maxFields && (p = std::strchr(p, ',')) != nullptr) {
        *p++ = '\0';
        fields[count++] = p;
    }
    return count;
}

bool ParseNmeaLatLon(const char* value, const char* hemisphere, bool latitude, int32_t& degrees,
                     double& minutes) {
    if (std::strlen(hemisphere) != 1)
        return false;
    const char h = hemisphere[0];
    bool negative;
    if (latitude && (h == 'N' || h == 'S'))
        negative = h == 'S';
    else if (!latitude && (h == 'E' || h == 'W'))
        negative = h == 'W';
    else
        return false;

    const char* p = value;
    int32_t whole = 0;
    int wholeDigits = 0;
    for (; IsDigit(*p); ++p) {
        if (++wholeDigits > 5)
            return false;
        whole = whole * 10 + (*p - '0');
    }
    uint32_t fraction = 0;
    uint32_t scale = 1;
    int fractionDigits = 0;
    if (*p == '.') {
        for (++p; IsDigit(*p); ++p) {
            // Digits after the ninth are checked but not used, so fraction stays below 10^9 and
            // scale at 10^9 or less, which both fit in 32 bits.
            if (++fractionDigits <= 9) {
                fraction = fraction * 10 + static_cast<uint32_t>(*p - '0');
                scale *= 10;
            }
        }
    }
    if (*p != '\0' || wholeDigits + fractionDigits == 0)
        return false;
    // "4916.45" gives 4916 / 100 = 49 degrees and 16 + 45 / 100 = 16.45 minutes.
    const int32_t wholeDegrees = whole / 100;
    const double wholeMinutes = whole % 100 + static_cast<double>(fraction) / scale;
    if (wholeMinutes >= 60 || wholeDegrees + wholeMinutes / 60 > (latitude ? 90 : 180))
        return false;
    // The minutes need their own sign because zero degrees cannot carry one: "0030" with "S" gives
    // 0 and -30, which is -0.5 degrees.
    degrees = negative ? -wholeDegrees : wholeDegrees;
    minutes = negative ? -wholeMinutes : wholeMinutes;
    return true;
}

void ParseNmeaTime(const char* field, TimeStamp& stamp) {
    stamp.Unset();
    stamp.ticks = Ticks();
    // A NUL is no digit, so a short field stops the loop at its end and leaves the stamp unset,
    // with only the ticks filled in.
    for (int i = 0; i < 6; ++i)
        if (!IsDigit(field[i]))
            return;
    stamp.hours = static_cast<uint8_t>((field[0] - '0') * 10 + field[1] - '0');
    stamp.minutes = static_cast<uint8_t>((field[2] - '0') * 10 + field[3] - '0');
    stamp.seconds = static_cast<uint8_t>((field[4] - '0') * 10 + field[5] - '0');
    uint32_t fraction = 0;
    uint32_t weight = 100000000;
    uint8_t digits = 0;
    if (field[6] == '.') {
        for (const char* p = field + 7; digits < 9 && IsDigit(*p); ++p, ++digits) {
            // ".25" adds 2 * 10^8 and 5 * 10^7, giving 250000000.
            fraction += static_cast<uint32_t>(*p - '0') * weight;
            weight /= 10;
        }
    }
    stamp.fractionDigits = digits;
    // Storing the fraction, even zero, is what marks the stamp as set: the largest value,
    // 999999999, has 59 as its first byte, never 255.
    stamp.SetFraction(fraction);
}

int BaseParser::ParseSentence(char* line) {
    if (line[0] != '$' || line[1] < 'A' || line[1] > 'Z' || line[1] == 'P' || line[2] < 'A' ||
        line[2] > 'Z')
        return 0;
    const bool gga = std::strncmp(line + 3, "GGA,", 4) == 0;
    if (!gga && std::strncmp(line + 3, "RMC,", 4) != 0)
        return 0;
    // The checksum must be tested before the split, which overwrites the commas it covers with
    // NULs.
    if (!ChecksumHolds(line))
        return 0;

    // fields[i] is field i + 1: the time first.
    char* fields[14];
    const size_t commas = SplitNmeaFields(line + 6, fields, gga ? 14 : 11);
    if (commas < 3)
        return 0;

    int result = 0;
    TimeStamp stamp;
    ParseNmeaTime(fields[0], stamp);
    if (TimeStamp* time = GetTime(); time && stamp.IsSet() && Follows(*time, stamp)) {
        *time = stamp;
        result |= NewTime;
    }

    // With at least eight fields present, the indexes up to 5 read below are filled for both
    // sentence kinds. A time stored above is still reported.
    if (commas <= 7)
        return result;
    // Latitude, its hemisphere, longitude, its hemisphere.
    char** coordinates;
    if (gga) {
        const char quality = fields[5][0];
        if (quality < '1' || quality > '5' || fields[5][1] != '\0')
            return result;
        coordinates = fields + 1;
    } else {
        if (std::strcmp(fields[1], "A") != 0)
            return result;
        coordinates = fields + 2;
    }
    StampedPosition* last = GetPosition();
    // A sentence without a usable time is accepted only while the stored stamp is itself unset.
    if (!last || !Follows(last->stamp, stamp))
        return result;
    // Both coordinates are read into a local first, so a bad longitude cannot leave the stored
    // position half changed.
    Position position;
    if (!ParseNmeaLatLon(coordinates[0], coordinates[1], true, position.latitudeDegrees,
                         position.latitudeMinutes) ||
        !ParseNmeaLatLon(coordinates[2], coordinates[3], false, position.longitudeDegrees,
                         position.longitudeMinutes))
        return result;
    last->position = position;
    last->stamp = stamp;
    return result | NewPosition;
}

} // namespace NMEA
