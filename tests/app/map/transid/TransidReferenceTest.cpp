// Every projection and datum shift against the reference table made with PROJ
// (data/make-transid-reference.sh): both directions within 5 mm, round trips within 3 mm.

#include "map/transid/Transid.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Transid::CoordRecord;

struct Row {
    std::string text;
    CoordRecord source;
    CoordRecord target;
};

bool ReadNumber(std::istringstream& in, double& value) {
    std::string word;
    in >> word;
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    return ec == std::errc() && end == word.data() + word.size();
}

bool ReadSystem(std::istringstream& in, CoordRecord& record) {
    std::string system;
    double zone;
    in >> system;
    if (system.rfind("0x", 0) != 0 || !ReadNumber(in, zone))
        return false;
    record.system = static_cast<uint32_t>(std::stoul(system.substr(2), nullptr, 16));
    record.zone = static_cast<int32_t>(zone);
    return ReadNumber(in, record.x) && ReadNumber(in, record.y) && ReadNumber(in, record.height);
}

std::vector<Row> ReadTable() {
    std::ifstream file(TALVORA_SOURCE_DIR "/tests/app/map/transid/data/transid-reference.txt");
    std::vector<Row> rows;
    std::string line;
    while (std::getline(file, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream in(line);
        Row row{line, {}, {}};
        if (!ReadSystem(in, row.source) || !ReadSystem(in, row.target))
            ADD_FAILURE() << "unreadable reference line: " << line;
        rows.push_back(row);
    }
    return rows;
}

// Horizontal distance in metres between two records of one system; geographic degrees are
// turned into metres on a sphere of the Earth's size, which is plenty for millimetre limits.
double Distance(const CoordRecord& a, const CoordRecord& b) {
    const bool geographic =
        (a.system & Transid::ProjectionMask) == 0 && (a.system & Transid::EllipsoidMask) != 0;
    if (!geographic)
        return std::hypot(a.x - b.x, a.y - b.y);
    const double radian = 3.141592653589793 / 180.0;
    const double dx = (a.x - b.x) * std::cos(a.y * radian);
    return std::hypot(dx, a.y - b.y) * radian * 6378137.0;
}

// Converts `from` into the system and zone of `like` and measures the distance to `like`.
void ExpectConvertsTo(const CoordRecord& from, const CoordRecord& like, double limit) {
    CoordRecord result{like.system, like.zone, 0, 0, 0, 0};
    ASSERT_TRUE(Transid::Transform(from, result));
    EXPECT_EQ(result.zone, like.zone);
    EXPECT_LE(Distance(result, like), limit);
    EXPECT_NEAR(result.height, like.height, limit);
}

class TransidReference : public ::testing::Test {
protected:
    static void SetUpTestSuite() { Transid::Init(); }
    std::vector<Row> rows_ = ReadTable();
};

TEST_F(TransidReference, TableIsRead) {
    EXPECT_GE(rows_.size(), 80u);
}

TEST_F(TransidReference, ForwardAgreesWithinFiveMillimetres) {
    for (const Row& row : rows_) {
        SCOPED_TRACE(row.text);
        ExpectConvertsTo(row.source, row.target, 0.005);
    }
}

TEST_F(TransidReference, BackwardAgreesWithinFiveMillimetres) {
    for (const Row& row : rows_) {
        SCOPED_TRACE(row.text);
        ExpectConvertsTo(row.target, row.source, 0.005);
    }
}

TEST_F(TransidReference, RoundTripsWithinThreeMillimetres) {
    for (const Row& row : rows_) {
        SCOPED_TRACE(row.text);
        CoordRecord there{row.target.system, row.target.zone, 0, 0, 0, 0};
        ASSERT_TRUE(Transid::Transform(row.source, there));
        ExpectConvertsTo(there, row.source, 0.003);
    }
}

} // namespace
