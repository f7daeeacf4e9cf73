#pragma once
// The map page with a fixture map (Gauss-Krueger zone 3, 10 m a pixel) on a shown main window,
// for tests of map functions that click on a real map control.

#include "map/window/MapFunction.h"
#include "map/window/MapWindowModule.h"
#include "map/window/VaskWindow.h"

#include "BmpFiles.h"
#include "VskFixture.h"
#include "frame/Basis.h"
#include "frame/DataPages.h"

#include <QCoreApplication>
#include <QMainWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

constexpr int kWidth = 2048;
constexpr int kHeight = 1536;
constexpr int kSmallWidth = 180;
constexpr int kSmallHeight = 130;
// Gauss-Krueger zone 3, 10 m per pixel, rows running south.
constexpr double kLeft = 3499000, kTop = 5550000, kMetres = 10;

// The map page with the fixture map on a shown main window.
class MapPageTest : public ::testing::Test {
protected:
    MapPageTest() : pages(&form, true), module(&pages) {
        Interface::SetMapWindow(&module);
        // The maps are files of the data set, named as the data set names them.
        basis.SetBaseFolder(dir.Path());
        VskFixture::MapSpec spec;
        spec.image = VskFixture::MakeImage(kWidth, kHeight, 8, 7);
        spec.georefType = 1;
        spec.georef = {kLeft, kLeft + kWidth * kMetres, kTop, kTop - kHeight * kMetres};
        EXPECT_TRUE(VskFixture::WriteFile(dir.Path() / "karte.vsk", VskFixture::Write(spec).bytes));
        spec.image = VskFixture::MakeImage(kSmallWidth, kSmallHeight, 8, 3);
        EXPECT_TRUE(VskFixture::WriteFile(dir.Path() / "klein.vsk", VskFixture::Write(spec).bytes));
        // Smaller than the map at half its size; centred, so that there is map on every side.
        form.resize(700, 500);
        form.show();
        module.SetMap(
            path, 1.0,
            Coord{VSK_KIND_GK, 3, kTop - kHeight / 2 * kMetres, kLeft + kWidth / 2 * kMetres},
            true);
        window = module.GetVaskWindow();
        QCoreApplication::processEvents();
    }
    ~MapPageTest() override { MapFunction::Activate(nullptr); }

    QWidget* Control() const { return window->viewport(); }
    QSize Client() const { return Control()->size(); }

    // The world point under a client pixel.
    Coord WorldAt(double x, double y) const {
        Coord world{VSK_KIND_GK, 3, 0, 0};
        EXPECT_TRUE(window->TransformCoords(Coord{VSK_KIND_CLIENTPIXEL, 0, x, y}, world));
        return world;
    }
    Coord Centre() const { return WorldAt(Client().width() / 2.0, Client().height() / 2.0); }

    void Press(QPoint at, Qt::MouseButton button = Qt::LeftButton) {
        QTest::mousePress(Control(), button, {}, at);
    }
    void Move(QPoint at) { QTest::mouseMove(Control(), at); }
    void Release(QPoint at, Qt::MouseButton button = Qt::LeftButton) {
        QTest::mouseRelease(Control(), button, {}, at);
    }
    void Drag(QPoint from, const std::vector<QPoint>& via, QPoint to) {
        Press(from);
        for (QPoint p : via)
            Move(p);
        Move(to);
        Release(to);
    }

    TestSupport::TempDir dir;
    Modul::Basis basis;
    std::string path = "\\KARTE.VSK";
    std::string smallPath = "\\KLEIN.VSK";
    QMainWindow form;
    LeftRightDataPageManager pages;
    Modul::MapWindow module;
    TVaskWindow* window = nullptr;
};
