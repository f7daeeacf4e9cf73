#pragma once
// The byte path of the receiver: bytes as they arrive (from the port or a played file) are
// assembled into lines, the chosen sentences parsed, and each new position becomes a fix with the
// height of the last GGA sentence.

#include "formats/nmeaparser/NmeaParser.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace Nmea32 {

struct Fix {
    NMEA::Position position;
    bool hasHeight = false;
    float height = 0;
};

// Writes the fix into a position record of NMEA32_POSITION_RECORD_SIZE bytes, field by field:
// zeros but the latitude and the longitude.
void FillPositionRecord(const Fix& fix, uint8_t* record);

class SentencePath {
public:
    // 1 GGA only, 2 RMC only, 3 both.
    void SetSentenceChoice(int32_t choice) { choice_ = choice; }
    // Feeds received bytes; `onFix` runs for every new position. A line of more than 255 bytes
    // with its line break is dropped whole.
    void Feed(const char* data, size_t size, const std::function<void(const Fix&)>& onFix);

private:
    void Line(const std::function<void(const Fix&)>& onFix);

    int32_t choice_ = 3;
    NMEA::PositionParser parser_;
    Fix fix_;
    std::string line_;
    std::string copy_;
    bool overlong_ = false;
};

} // namespace Nmea32
