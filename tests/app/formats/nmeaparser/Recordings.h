#pragma once
// Real receiver recordings (data/*.log) with gpsd's decoding of each beside them (data/*.log.chk,
// one JSON report after the sentences it decoded), and sentences made for tests.

#include "formats/nmeaparser/NmeaParser.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace NmeaTest {

inline std::filesystem::path Recording(const std::string& name) {
    return std::filesystem::path(TALVORA_SOURCE_DIR) / "tests/app/formats/nmeaparser/data" / name;
}

inline std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The lines of a file without their line breaks (LF or CR LF).
inline std::vector<std::string> Lines(const std::string& bytes) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = bytes.find('\n', start)) != std::string::npos; start = end + 1) {
        std::string line = bytes.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// "hh:mm:ss.mmm" of a stamp, as gpsd writes the time of day.
inline std::string TimeKey(const NMEA::TimeStamp& stamp) {
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d.%03u", stamp.hours, stamp.minutes,
                  stamp.seconds, stamp.Fraction() / 1000000);
    return text;
}

// The number after "\"key\":" in a JSON line.
inline bool JsonNumber(const std::string& line, const std::string& key, double& value) {
    const size_t at = line.find("\"" + key + "\":");
    if (at == std::string::npos)
        return false;
    value = std::stod(line.substr(at + key.size() + 3));
    return true;
}

// gpsd's fixes by time of day: latitude and longitude in degrees.
inline std::map<std::string, std::pair<double, double>> GpsdFixes(const std::string& logName) {
    std::map<std::string, std::pair<double, double>> fixes;
    for (const std::string& line : Lines(ReadBytes(Recording(logName + ".chk")))) {
        const size_t time = line.find("\"time\":\"");
        double lat = 0, lon = 0;
        if (line.rfind("{\"class\":\"TPV\"", 0) != 0 || time == std::string::npos ||
            !JsonNumber(line, "lat", lat) || !JsonNumber(line, "lon", lon))
            continue;
        fixes[line.substr(line.find('T', time + 8) + 1, 12)] = {lat, lon};
    }
    return fixes;
}

// "$", the body, "*" and its checksum.
inline std::string Sentence(const std::string& body) {
    char tail[8];
    std::snprintf(tail, sizeof tail, "*%02X",
                  NMEA::Checksum(body.data(), body.data() + body.size()));
    return "$" + body + tail;
}

// A GGA sentence of fix quality 1 at a time "hhmmss.ss" with its coordinate fields.
inline std::string Gga(const std::string& time, const std::string& latitude,
                       const std::string& longitude, const std::string& quality = "1") {
    return Sentence("GPGGA," + time + "," + latitude + "," + longitude + "," + quality +
                    ",08,0.9,545.4,M,46.9,M,,");
}

} // namespace NmeaTest
