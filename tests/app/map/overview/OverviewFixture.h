#pragma once
// A shown main window with the map page on the right and the overview page on the left, over a
// data set of three grey maps: the main map (100 m per pixel) and two navigation maps (200 m per
// pixel) around it. Grey maps let the frame's colour stand out in the grabbed pictures.

#include "map/overview/Overview.h"
#include "map/window/MapWindowModule.h"
#include "map/window/VaskWindow.h"

#include "BmpFiles.h"
#include "VskFixture.h"
#include "frame/Basis.h"
#include "frame/DataPages.h"

#include <QCoreApplication>
#include <QMainWindow>
#include <QSplitter>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

namespace OverviewFixture {

// Gauss-Krueger zone 3, rows running south.
constexpr double kMainLeft = 3420000, kMainTop = 5590000, kMainMetres = 100;
constexpr int kMainWidth = 1600, kMainHeight = 1200;
constexpr double kNavLeft = 3400000, kNavTop = 5600000, kNavMetres = 200;
constexpr int kNavWidth = 1000, kNavHeight = 800;
// Magenta, which no grey map pixel has.
constexpr uint32_t kFrameColor = 0x00FF00FF;
constexpr QRgb kFrameRgb = 0xFFFF00FF;

inline void WriteGreyMap(const std::filesystem::path& file, int width, int height, double left,
                         double top, double metres, uint32_t seed) {
    VskFixture::MapSpec spec;
    spec.image = VskFixture::MakeImage(width, height, 8, seed);
    for (size_t i = 0; i < spec.image.palette.size(); ++i) {
        const auto grey = uint8_t(64 + i / 2);
        spec.image.palette[i] = RGBQUAD{grey, grey, grey, 0};
    }
    spec.tileWidth = 256;
    spec.tileHeight = 256;
    spec.georefType = 1;
    spec.georef = {left, left + width * metres, top, top - height * metres};
    EXPECT_TRUE(VskFixture::WriteFile(file, VskFixture::Write(spec).bytes));
}

// A Gauss-Krueger point.
inline Coord GK(double northing, double easting) {
    return Coord{VSK_KIND_GK, 3, northing, easting};
}

// The world point under a client pixel of a control.
inline Coord WorldAt(const TVaskWindow& window, QPointF at) {
    Coord world{VSK_KIND_GK, 3, 0, 0};
    EXPECT_TRUE(window.TransformCoords(
        Coord{VSK_KIND_CLIENTPIXEL | VSK_KIND_FLAG_FRACTIONS, 0, at.x(), at.y()}, world));
    return world;
}

// The client pixel of a control that shows a world point, with fractions.
inline QPointF PixelOf(const TVaskWindow& window, const Coord& world) {
    Coord pixel{VSK_KIND_CLIENTPIXEL | VSK_KIND_FLAG_FRACTIONS | VSK_KIND_FLAG_NOCLAMP, 0, 0, 0};
    EXPECT_TRUE(window.TransformCoords(world, pixel));
    return QPointF(pixel.x, pixel.y);
}

// One pixel, with room for the rounding of the conversions.
constexpr double kOnePixel = 1.0 + 1e-6;

// The larger of the two axis distances between two points, in pixels of `window`.
inline double PixelDistance(const TVaskWindow& window, const Coord& a, const Coord& b) {
    const QPointF d = PixelOf(window, a) - PixelOf(window, b);
    return std::max(std::abs(d.x()), std::abs(d.y()));
}

class OverviewPage : public ::testing::Test {
protected:
    OverviewPage()
        : pages(&form, true), module(&pages), overview(&pages,
                                                       "\xDC"
                                                       "bersicht|Kartennavigation",
                                                       false) {
        Interface::SetMapWindow(&module);
        Interface::SetOverview(&overview);
        basis.SetBaseFolder(dir.Path());
        const auto folder = dir.Path() / "Karten";
        std::filesystem::create_directories(folder);
        WriteGreyMap(folder / "haupt.vsk", kMainWidth, kMainHeight, kMainLeft, kMainTop,
                     kMainMetres, 7);
        WriteGreyMap(folder / "nav.vsk", kNavWidth, kNavHeight, kNavLeft, kNavTop, kNavMetres, 3);
        WriteGreyMap(folder / "nav2.vsk", kNavWidth, kNavHeight, kNavLeft, kNavTop, kNavMetres, 5);
        form.resize(1000, 600);
        form.show();
        pages.Frame()->splitPages()->setSizes({300, 700});
        module.SetMap("\\KARTEN\\HAUPT.VSK", 1.0, MainMiddle(), true);
        overview.SetMap("NAV.VSK", kFrameColor);
        pages.ShowPage(overview.GetPageInfo());
        main = module.GetVaskWindow();
        card = overview.Card();
        nav = card ? card->wndOverview : nullptr;
        QCoreApplication::processEvents();
    }

    static Coord MainMiddle() {
        return GK(kMainTop - kMainHeight / 2 * kMainMetres,
                  kMainLeft + kMainWidth / 2 * kMainMetres);
    }
    // The main map's centre in the world system.
    Coord MainCentre() const {
        Coord centre{VSK_KIND_GK, 3, 0, 0};
        EXPECT_TRUE(main->GetPos(centre, 5));
        return centre;
    }
    QPointF NavMiddle() const { return QPointF(nav->viewport()->rect().center()); }

    TestSupport::TempDir dir;
    Modul::Basis basis;
    QMainWindow form;
    LeftRightDataPageManager pages;
    Modul::MapWindow module;
    Modul::Overview overview;
    TVaskWindow* main = nullptr;
    TOverviewTabCard* card = nullptr;
    TVaskWindow* nav = nullptr;
};

} // namespace OverviewFixture
