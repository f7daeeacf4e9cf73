#pragma once
// The NMEA 0183 sentence parser: reads the positions of GGA and RMC sentences with the time stamp
// they carry. Plain C++; a sentence is one line of text without its line break.

#include <cstddef>
#include <cstdint>

namespace NMEA {

// The UTC time of a sentence. Stamps are ordered by hours, minutes, seconds and fraction, compared
// as the seven bytes from `hours` on; the tick count is not compared.
struct TimeStamp {
    // The steady clock's milliseconds when the sentence was parsed (wraps around).
    uint32_t ticks = 0;
    // How many fraction digits the sentence gave.
    uint8_t fractionDigits = 0;
    uint8_t hours = 0;
    uint8_t minutes = 0;
    uint8_t seconds = 0;
    // The fraction as a 32-bit integer, most significant byte first, scaled so that the first
    // fraction digit weighs 10^8. 255 in the first byte marks the unset stamp.
    uint8_t fraction[4] = {255, 0, 0, 0};

    bool IsSet() const { return fraction[0] != 255; }
    void Unset() { *this = TimeStamp(); }
    // The fraction in units of 10^-9 seconds.
    uint32_t Fraction() const;
    void SetFraction(uint32_t value);
    // <0, 0 or >0 as this stamp is older than, equal to or newer than `other`.
    int Compare(const TimeStamp& other) const;
    // Seconds since midnight.
    int SecondOfDay() const { return hours * 3600 + minutes * 60 + seconds; }
};
static_assert(sizeof(TimeStamp) == 12);

// Latitude and longitude, each as whole degrees and minutes; both parts carry the sign.
struct Position {
    int32_t latitudeDegrees = 0;
    double latitudeMinutes = 0;
    int32_t longitudeDegrees = 0;
    double longitudeMinutes = 0;

    double Latitude() const { return latitudeDegrees + latitudeMinutes / 60.0; }
    double Longitude() const { return longitudeDegrees + longitudeMinutes / 60.0; }
};

struct StampedPosition {
    Position position;
    TimeStamp stamp;
};

class BaseParser {
public:
    // What ParseSentence answers: a newer time was stored, a new position was stored.
    static constexpr int NewTime = 1;
    static constexpr int NewPosition = 2;

    virtual ~BaseParser() = default;

    // Parses one sentence; the line is split in place. 0, or the sum of NewTime and NewPosition.
    // Taken are sentences of any talker ("$" and two upper-case letters, the first not "P", which
    // marks makers' own sentences) named GGA (fix quality 1 to 5) or RMC (status "A"), whose "*hh"
    // checksum, when there is one, is right. A stamp older than the stored one is refused, unless
    // it is more than 12 hours older: then it is the first of a new day.
    int ParseSentence(char* line);

    // Storage for the last position and its stamp; null when the parser keeps none.
    virtual StampedPosition* GetPosition() { return nullptr; }
    // Storage for the last time stamp; null when the parser keeps none.
    virtual TimeStamp* GetTime() { return nullptr; }
};

// Keeps the last position with its stamp (unset at first), no separate time.
class PositionParser : public BaseParser {
public:
    StampedPosition* GetPosition() override { return &last_; }
    const StampedPosition& Last() const { return last_; }

private:
    StampedPosition last_;
};

// Splits `text`, which starts at the comma after the sentence name, in place at commas into at
// most `maxFields` fields: fields[i] is the text after the (i+1)-th comma, ended by the next
// comma or the end of the text. Answers the number of commas found (at most maxFields).
size_t SplitNmeaFields(char* text, char** fields, size_t maxFields);

// Reads a coordinate field ("4916.45": degrees times 100 plus minutes, optional fraction of the
// minutes) with its hemisphere field ("N" or "S" for a latitude, "E" or "W" for a longitude;
// "S" and "W" negate both parts). False for an empty field, any other character, more than five
// digits before the point, minutes of 60 or more, or a value beyond 90° (latitude) or 180°
// (longitude); the outputs are then unchanged. Up to nine fraction digits count.
bool ParseNmeaLatLon(const char* value, const char* hemisphere, bool latitude, int32_t& degrees,
                     double& minutes);

// The checksum of a sentence: the exclusive or of its characters between "$" and "*"
// (`begin` to `end`).
uint8_t Checksum(const char* begin, const char* end);

// Reads the time field hhmmss[.fraction] into `stamp` with the current tick count; unset when it
// does not begin with three pairs of digits.
void ParseNmeaTime(const char* field, TimeStamp& stamp);

} // namespace NMEA
