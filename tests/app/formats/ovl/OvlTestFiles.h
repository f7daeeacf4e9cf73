#pragma once
// What the OVL tests share: the registry's OVL entries (and the geodetic registry the writer
// converts with) while a test runs, and a file's text with its line ends as "\n".

#include "QntTestTree.h"

#include "BmpFiles.h"

#include "formats/ovl/OvlFileTypes.h"
#include "map/transid/Transid.h"

#include <gtest/gtest.h>

#include <string>

class OvlFiles : public ::testing::Test {
protected:
    static void SetUpTestSuite() { Transid::Init(); }

    // The file's text with CR LF as "\n"; a bare line feed fails the test.
    static std::string Text(const std::filesystem::path& path) {
        const std::string bytes = QntTest::ReadFile(path);
        std::string text;
        for (size_t i = 0; i < bytes.size(); ++i) {
            if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
                continue;
            if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r'))
                ADD_FAILURE() << "a line feed without a carriage return at " << i;
            text += bytes[i];
        }
        return text;
    }

    // Saves the drawing as "<name>.ovl" and answers its text.
    std::string Saved(QntTest::Drawing& drawing, const std::string& name = "t") {
        const auto path = dir.Path() / (name + ".ovl");
        EXPECT_TRUE(drawing.Save(path));
        return Text(path);
    }

    Modul::UserDraw::FileTypes::LoadOVL loader;
    Modul::UserDraw::FileTypes::SaveOVL saver;
    TestSupport::TempDir dir;
};

namespace OvlTest {

// The golden file and the dump of the mixed drawing read back.
inline const std::filesystem::path kData =
    std::filesystem::path(TALVORA_SOURCE_DIR) / "tests/app/formats/ovl/data";

inline Coord GK(double northing, double easting) {
    return Coord{VSK_KIND_GK, 3, northing, easting};
}
inline Coord Wgs84(double longitude, double latitude) {
    return Coord{VSK_KIND_WGS84, 0, longitude, latitude};
}

// Every kind of object the format holds, in folders, with Gauss-Krueger, Bessel and WGS84 points
// and one point that does not convert; a bitmap symbol; texts with a line break, "=" and "%".
void BuildMixed(QntTest::Drawing& d);

} // namespace OvlTest
