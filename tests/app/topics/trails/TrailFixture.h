#pragma once
// A data set folder for the trail tests: the application object's base folder, with the trail
// tables written into its DATEN folder.

#include "BmpFiles.h"
#include "TrailTablesWriter.h"
#include "frame/Basis.h"
#include "map/window/MapEvents.h"
#include "platform/DeviceContext.h"
#include "platform/Numbers.h"
#include "tables/DatabaseCodeword.h"

#include <QImage>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace TrailTest {

using Points = std::vector<std::pair<double, double>>;

struct DataFolder {
    TestSupport::TempDir dir;
    Modul::Basis basis;
    DataFolder() {
        basis.SetBaseFolder(dir.Path());
        std::filesystem::create_directories(Data());
    }
    std::filesystem::path Data() const { return dir.Path() / "DATEN"; }
    void Write(const QdbWriter::TrailTablesWriter& tables, const std::string& dataName,
               bool sortWayPoints = true) const {
        ASSERT_TRUE(tables.Write(Data(), dataName, DatabaseCodeword(), sortWayPoints));
    }
};

inline std::string Int(long long value) {
    return Platform::FormatInt(value);
}

// Stores the geometry (and the picture) and adds the trail's index record, named "Weg <key>".
inline void AddTrail(QdbWriter::TrailTablesWriter& tables, const std::string& key,
                     const std::vector<uint8_t>& geometry, long long colour = 0x0000FF,
                     const std::vector<uint8_t>& picture = {}) {
    const long long first = geometry.empty() ? 0 : tables.Store(geometry);
    const long long pictureFirst = picture.empty() ? 0 : tables.Store(picture);
    tables.AddTrail({key, "Weg " + key, "", "", Int(first),
                     Int(static_cast<long long>(geometry.size())), Int(colour), Int(pictureFirst),
                     Int(static_cast<long long>(picture.size()))});
}

// Images of the painting tests: Gauss-Krueger metres are pixels, x = easting - 3512000,
// y = 5413000 - northing.
constexpr double kEast0 = 3512000;
constexpr double kNorth0 = 5413000;

inline std::pair<double, double> Ground(double x, double y) {
    return {kEast0 + x, kNorth0 - y};
}

// A horizontal trail from x = 50 to 350 at pixel row y.
inline std::vector<uint8_t> Row(double y) {
    return QdbWriter::TrailGeometry({Ground(50, y), Ground(200, y), Ground(350, y)});
}

// A paint of a 400 x 300 client area onto the image, on the screen or on paper.
class ImageEvent : public MapEventInfo {
public:
    ImageEvent(QImage& image, bool screen = true) : dc_(image), screen_(screen) {
        handler = Handler::Paint;
        canvas = &dc_;
    }
    QRect GetClientRect() const override { return QRect(0, 0, 400, 300); }
    bool TransformCoords(const Coord& from, Coord& to) const override {
        if (from.kind != VSK_KIND_GK || to.kind != VSK_KIND_CLIENTPIXEL)
            return false;
        to = Coord{VSK_KIND_CLIENTPIXEL, 0, from.y - kEast0, kNorth0 - from.x};
        return true;
    }
    bool IsScreen() const override { return screen_; }

private:
    Platform::ImageDeviceContext dc_;
    bool screen_;
};

// A white 400 x 300 image of that resolution.
inline QImage Canvas(int dpi = 96) {
    QImage image(400, 300, QImage::Format_RGB32);
    image.setDotsPerMeterX(int(dpi / 0.0254 + 0.5));
    image.setDotsPerMeterY(int(dpi / 0.0254 + 0.5));
    image.fill(Qt::white);
    return image;
}

} // namespace TrailTest
