/*
 * Turns a stream of bytes into position fixes and lays a fix out as the library's position record.
 * Feed gathers bytes across calls until a line break, Line filters and parses the finished line,
 * and fix_ carries the last height from one sentence to the next.
 */
#include "SentencePath.h"

#include "NMEA32.h"

#include <charconv>
#include <cstring>

namespace Nmea32 {

namespace {

constexpr size_t kMaxLine = 255;

// GGA's altitude (field 9) in metres; false when the field is empty or no number.
bool GgaAltitude(std::string& sentence, float& height) {
    char* fields[14];
    if (NMEA::SplitNmeaFields(sentence.data() + 6, fields, 14) < 9)
        return false;
    const char* text = fields[8];
    const char* end = text + std::strlen(text);
    // An altitude that ends the sentence has the checksum attached: of "545.4*47" only 545.4 is
    // parsed.
    if (const char* star = std::strchr(text, '*'))
        end = star;
    double value = 0;
    const auto [rest, error] = std::from_chars(text, end, value);
    if (error != std::errc() || rest != end || text == end)
        return false;
    height = static_cast<float>(value);
    return true;
}

} // namespace

void FillPositionRecord(const Fix& fix, uint8_t* record) {
    std::memset(record, 0, NMEA32_POSITION_RECORD_SIZE);
    const auto put = [record](size_t offset, int32_t degrees, double minutes) {
        std::memcpy(record + offset, &degrees, sizeof degrees);
        std::memcpy(record + offset + sizeof degrees, &minutes, sizeof minutes);
    };
    put(NMEA32_LATITUDE_OFFSET, fix.position.latitudeDegrees, fix.position.latitudeMinutes);
    put(NMEA32_LONGITUDE_OFFSET, fix.position.longitudeDegrees, fix.position.longitudeMinutes);
}

void SentencePath::Feed(const char* data, size_t size,
                        const std::function<void(const Fix&)>& onFix) {
    for (const char* end = data + size; data < end;) {
        const void* found = std::memchr(data, '\n', static_cast<size_t>(end - data));
        const char* stop = found ? static_cast<const char*>(found) : end;
        // Once too long, a line stays refused until its break, so its tail is not taken for a
        // sentence.
        if (!overlong_ && line_.size() + static_cast<size_t>(stop - data) < kMaxLine)
            line_.append(data, stop);
        else
            overlong_ = true;
        data = stop;
        if (!found)
            break;
        ++data;
        if (!overlong_)
            Line(onFix);
        line_.clear();
        overlong_ = false;
    }
}

void SentencePath::Line(const std::function<void(const Fix&)>& onFix) {
    if (!line_.empty() && line_.back() == '\r')
        line_.pop_back();
    if (line_.size() < 7)
        return;
    // The length check above makes these offsets valid; the two talker letters are skipped, so
    // GPGGA and GNGGA both match.
    const bool gga = line_.compare(3, 3, "GGA") == 0;
    const bool rmc = line_.compare(3, 3, "RMC") == 0;
    if ((gga && !(choice_ & 1)) || (rmc && !(choice_ & 2)))
        return;
    // The parser gets a writable line, so the altitude is read from this copy made before.
    copy_ = line_;
    if (!(parser_.ParseSentence(line_.data()) & NMEA::BaseParser::NewPosition))
        return;
    fix_.position = parser_.Last().position;
    // An RMC fix keeps the last GGA's height, while a GGA without one clears hasHeight.
    if (gga)
        fix_.hasHeight = GgaAltitude(copy_, fix_.height);
    onFix(fix_);
}

} // namespace Nmea32
