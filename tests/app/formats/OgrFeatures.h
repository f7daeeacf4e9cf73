#pragma once
// What independent readers make of our files in other formats: the features GDAL's ogrinfo
// lists, and the positions PROJ gives for the points of a drawing (the reference table of the
// geodetic tests, made with PROJ's cct).

#include "platform/Numbers.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace OgrFeatures {

struct Position {
    double longitude = 0;
    double latitude = 0;
};

struct Feature {
    // UTF-8 texts.
    std::string layer{};
    std::string name{};
    std::string description{};
    std::vector<Position> points{};
};

// The lines or cells of a text, without a carriage return at their end.
inline std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::istringstream in(text);
    for (std::string part; std::getline(in, part, separator);) {
        if (!part.empty() && part.back() == '\r')
            part.pop_back();
        parts.push_back(part);
    }
    return parts;
}

// The features in the output of "ogrinfo -al", with their name and description fields (of
// either case) and the points of their geometry (a height is passed over).
inline std::vector<Feature> Read(const std::string& output) {
    std::vector<Feature> features;
    for (const std::string& line : Split(output, '\n')) {
        const auto field = [&](const char* prefix) {
            return line.rfind(prefix, 0) == 0 ? line.substr(std::string(prefix).size())
                                              : std::string("\x01");
        };
        if (line.rfind("OGRFeature(", 0) == 0) {
            features.push_back({.layer = line.substr(11, line.rfind("):") - 11)});
        } else if (features.empty()) {
            continue;
        } else if (const std::string n = field("  name (String) = "); n != "\x01") {
            features.back().name = n;
        } else if (const std::string n = field("  Name (String) = "); n != "\x01") {
            features.back().name = n;
        } else if (const std::string d = field("  Description (String) = "); d != "\x01") {
            features.back().description = d;
        } else if (line.rfind("  POINT", 0) == 0 || line.rfind("  LINESTRING", 0) == 0 ||
                   line.rfind("  MULTILINESTRING", 0) == 0) {
            const bool z = line.find(" Z (") != std::string::npos;
            std::string numbers = line.substr(line.find('('));
            for (char& c : numbers)
                if (c == '(' || c == ')' || c == ',')
                    c = ' ';
            std::istringstream in(numbers);
            for (std::string x, y, h; in >> x >> y && (!z || in >> h);)
                features.back().points.push_back(
                    {*Platform::ParseDouble(x), *Platform::ParseDouble(y)});
        }
    }
    return features;
}

// The ETRS89 position of a point in the reference table.
inline Position Reference(const std::string& system, const std::string& x, const std::string& y) {
    std::ifstream in(std::string(TALVORA_SOURCE_DIR) +
                     "/tests/app/map/transid/data/transid-reference.txt");
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        const std::vector<std::string> w{std::istream_iterator<std::string>(words), {}};
        if (w.size() == 10 && w[0] == system && w[2] == x && w[3] == y && w[5] == "0x2000")
            return {*Platform::ParseDouble(w[7]), *Platform::ParseDouble(w[8])};
    }
    ADD_FAILURE() << "no reference for " << system << " " << x << " " << y;
    return {};
}

// Names (unless `names` is false), point counts and positions within 1e-6 degrees.
inline void Expect(const std::vector<Feature>& got, const std::vector<Feature>& want,
                   bool names = true) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(want[i].name);
        if (names) {
            EXPECT_EQ(got[i].name, want[i].name);
        }
        ASSERT_EQ(got[i].points.size(), want[i].points.size());
        for (size_t j = 0; j < got[i].points.size(); ++j) {
            EXPECT_NEAR(got[i].points[j].longitude, want[i].points[j].longitude, 1e-6);
            EXPECT_NEAR(got[i].points[j].latitude, want[i].points[j].latitude, 1e-6);
        }
    }
}

// The features of one layer.
inline std::vector<Feature> Layer(const std::vector<Feature>& features, const std::string& name) {
    std::vector<Feature> layer;
    for (const Feature& f : features)
        if (f.layer == name)
            layer.push_back(f);
    return layer;
}

} // namespace OgrFeatures
