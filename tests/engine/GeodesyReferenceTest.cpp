// The engine's geodesy against an independent reference made with cs2cs (see
// data/make-geodesy-reference.sh): Gauss-Krueger both ways and UTM within 1 mm, the abridged
// WGS84 to Bessel shift within 0.5 m of the full seven-parameter shift.

#include "engine/vaskview32.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// One data line: its first word and the numbers after it. What each column means depends on the
// kind, and the tests index the columns directly.
struct Row {
    std::string kind;
    std::vector<double> values;
};

// Skips empty lines and those starting with '#'. A file that can't be opened yields no rows, which
// shows up later as a failed count in Of.
std::vector<Row> ReadReference() {
    std::ifstream in(TALVORA_SOURCE_DIR "/tests/engine/data/geodesy-reference.txt");
    std::vector<Row> rows;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream words(line);
        Row row;
        words >> row.kind;
        for (std::string w; words >> w;) {
            double v = 0;
            // from_chars reads a decimal point whatever the locale. A word that is no number is
            // reported with its line and still stored as 0, which keeps the later columns in
            // place.
            const auto r = std::from_chars(w.data(), w.data() + w.size(), v);
            EXPECT_EQ(r.ec, std::errc()) << line;
            row.values.push_back(v);
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

// Distance in metres between two nearby geographic points (degrees).
double GroundDistance(double lon1, double lat1, double lon2, double lat2) {
    // A rounded length of a degree, good enough because only tiny differences are measured: an
    // error of 1 mm is about 0.000000009 degrees.
    constexpr double kMetresPerDegree = 111200;
    const double dy = (lat1 - lat2) * kMetresPerDegree;
    // Meridians draw together towards the poles, so a degree of longitude shrinks with the cosine
    // of the latitude: at 60 degrees it is half as long, 55600 m.
    const double dx = (lon1 - lon2) * kMetresPerDegree * std::cos(lat1 * M_PI / 180);
    return std::hypot(dx, dy);
}

// Reads the reference file once for the whole suite and shares the rows between the tests, which
// take copies of the kind they need.
class GeodesyReference : public ::testing::Test {
protected:
    static void SetUpTestSuite() { rows_ = new std::vector<Row>(ReadReference()); }
    static void TearDownTestSuite() { delete rows_; }

    // Rows of one kind; the test fails when the data file has none.
    static std::vector<Row> Of(const std::string& kind) {
        std::vector<Row> out;
        for (const Row& r : *rows_)
            if (r.kind == kind)
                out.push_back(r);
        // The minimum keeps a test from passing over an empty loop. It is an EXPECT because the
        // ASSERT macros can't be used in a function that returns a value.
        EXPECT_GE(out.size(), 20u) << kind;
        return out;
    }

    // Null until SetUpTestSuite has run, so Of may be called from within the tests only.
    static std::vector<Row>* rows_;
};
std::vector<Row>* GeodesyReference::rows_ = nullptr;

TEST_F(GeodesyReference, GaussKruegerForwardWithinOneMillimetre) {
    for (const Row& r : Of("gk")) {
        // Columns: zone, longitude, latitude, easting, northing. The wanted zone goes in through
        // the output's context and must come back unchanged.
        const DWORD zone = DWORD(r.values[0]);
        const Coord in{VSK_KIND_BESSEL, 0, r.values[1], r.values[2]};
        Coord out{VSK_KIND_GK, zone, 0, 0};
        ASSERT_EQ(VSK_TransformCoordsEx(&in, &out), 0);
        EXPECT_EQ(out.context, zone);
        EXPECT_NEAR(out.x, r.values[3], 0.001) << in.x << " " << in.y;
        EXPECT_NEAR(out.y, r.values[4], 0.001) << in.x << " " << in.y;
    }
}

TEST_F(GeodesyReference, GaussKruegerInverseWithinOneMillimetre) {
    for (const Row& r : Of("gk")) {
        // The zone comes from the easting, whatever the context says.
        const Coord in{VSK_KIND_GK, 0, r.values[3], r.values[4]};
        Coord out{VSK_KIND_BESSEL, 0, 0, 0};
        ASSERT_EQ(VSK_TransformCoordsEx(&in, &out), 0);
        // The result is in degrees, so it is turned into a ground distance before it is held
        // against a limit in metres.
        EXPECT_LT(GroundDistance(out.x, out.y, r.values[1], r.values[2]), 0.001)
            << r.values[1] << " " << r.values[2];
    }
}

TEST_F(GeodesyReference, Wgs84ToBesselWithinHalfAMetre) {
    // These rows have no zone: longitude and latitude before the shift are columns 0 and 1, those
    // after it 2 and 3.
    for (const Row& r : Of("wgs")) {
        const Coord in{VSK_KIND_WGS84, 0, r.values[0], r.values[1]};
        Coord out{VSK_KIND_BESSEL, 0, 0, 0};
        ASSERT_EQ(VSK_TransformCoordsEx(&in, &out), 0);
        EXPECT_EQ(out.kind, VSK_KIND_BESSEL);
        EXPECT_LT(GroundDistance(out.x, out.y, r.values[2], r.values[3]), 0.5)
            << in.x << " " << in.y;
    }
}

TEST_F(GeodesyReference, UtmForwardWithinOneMillimetre) {
    for (const Row& r : Of("utm")) {
        const Coord in{VSK_KIND_BESSEL, 0, r.values[1], r.values[2]};
        // Unlike the Gauss-Krueger test, this one passes context 0 and expects the engine to pick
        // the zone itself and write it back.
        Coord out{VSK_KIND_UTM, 0, 0, 0};
        ASSERT_EQ(VSK_TransformCoordsEx(&in, &out), 0);
        EXPECT_EQ(out.context, DWORD(r.values[0])) << in.x;
        EXPECT_NEAR(out.x, r.values[3], 0.001) << in.x << " " << in.y;
        EXPECT_NEAR(out.y, r.values[4], 0.001) << in.x << " " << in.y;
    }
}

} // namespace
