// The program's coordinate kinds over the main map window, the conversion routine, coordinate
// rectangles and the drawing transformers, on a map control showing a Gauss-Krueger map.

#include "map/coords/Coords.h"
#include "map/coords/DrawCoordTransformer.h"
#include "map/window/MapEvents.h"

#include "BmpFiles.h"
#include "MapWindowStub.h"
#include "VskFixture.h"
#include "frame/Basis.h"
#include "frame/MainWindow.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <vector>

namespace {

// The size in map pixels; at 10 m each the map covers 4000 m by 3000 m. It must stay larger than
// the window of the fixture, or there would be nothing to scroll.
constexpr int kWidth = 400;
constexpr int kHeight = 300;
// Gauss-Krueger zone 3, 10 m per pixel, rows running south.
constexpr double kLeft = 3499000, kTop = 5550000, kMetres = 10;
// An ID that belongs to no coordinate object, so that looking it up fails.
constexpr uint32_t kNoObject = 0xFFFFFF;

// The Gauss-Krueger point of an unzoomed map pixel.
Coord World(double column, double row) {
    // x is the northing and falls with the row, y is the easting and grows with the column.
    // World(50, 60) is x = 5549400, y = 3499500.
    return Coord{VSK_KIND_GK, 3, kTop - row * kMetres, kLeft + column * kMetres};
}

// A shown, scrolled map control with the map, reached as the main map window.
class CoordsTest : public ::testing::Test {
protected:
    CoordsTest() {
        VskFixture::MapSpec spec;
        spec.image = VskFixture::MakeImage(kWidth, kHeight, 8, 7);
        spec.georefType = 1;
        // Left, right, top and bottom edge: 3499000, 3503000, 5550000 and 5547000.
        spec.georef = {kLeft, kLeft + kWidth * kMetres, kTop, kTop - kHeight * kMetres};
        const std::string path = (dir.Path() / "karte.vsk").string();
        EXPECT_TRUE(VskFixture::WriteFile(path, VskFixture::Write(spec).bytes));
        // Half the map in each direction, so that both directions can scroll.
        window.resize(200, 150);
        window.show();
        window.SetMapFile(path, 0, std::nullopt);
        // Pending show and resize events are handled before the view is centred, since they may
        // still change the visible area.
        QCoreApplication::processEvents();
        window.SetCenterPos(Coord{VSK_KIND_MAPPIXEL, 0, 230, 170});
        // Read back instead of computed, because the offsets depend on the area left by frame and
        // scroll bars.
        sx = window.HorzScrollPos();
        sy = window.VertScrollPos();
    }

    // Builds both sources and targets: SetCoordSystem fills in kind and context of the shared
    // main-window object, and x and y stay as given. Targets simply pass 0, 0.
    Coord Custom(DWORD kind, double x, double y) const {
        Coord c{0, 0, x, y};
        SetCoordSystem(CoordTransform::MapWindowCT::Shared(), c, kind);
        return c;
    }

    // Members are destroyed in reverse order: the stub goes before the window it refers to, and
    // the directory with the map file goes last.
    TestSupport::TempDir dir;
    TVaskWindow window{nullptr};
    MapWindowStub stub{window};
    // Scroll offsets of the unzoomed view set up in the constructor. They are not updated, so a
    // test that zooms or scrolls has to read the window again.
    int sx = 0;
    int sy = 0;
};

// A map event on a device of its own: device pixel p shows map pixel p * factor.
class DeviceEvent : public MapEventInfo {
public:
    DeviceEvent(Platform::DeviceContext* dc, double factor, bool screen)
        : factor_(factor), screen_(screen) {
        canvas = dc;
    }
    // Only device pixels are accepted as source. With a factor of 96 / 300, device pixel 100
    // becomes map pixel 32, which the engine then converts into the system preset in the target.
    bool TransformCoords(const Coord& from, Coord& to) const override {
        if (from.kind != VSK_KIND_CLIENTPIXEL)
            return false;
        Interface::MapWindow* mapWindow = Interface::GetMapWindow();
        const Coord pixel{VSK_KIND_MAPPIXEL, mapWindow->GetVaskWindow()->Map(), from.x * factor_,
                          from.y * factor_};
        return VSK_TransformCoords(&pixel, &to);
    }
    bool IsScreen() const override { return screen_; }

private:
    double factor_;
    bool screen_;
};

// Qt stores the resolution as whole dots per metre: 96 dpi become 3780 and 300 dpi become 11811.
QImage ImageAtDpi(int dpi) {
    QImage image(20, 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    image.setDotsPerMeterX(qRound(dpi / 0.0254));
    image.setDotsPerMeterY(qRound(dpi / 0.0254));
    return image;
}

} // namespace

TEST_F(CoordsTest, ConvertsBetweenEveryKindPair) {
    // With an offset of 0, client and map pixels would coincide and a forgotten scroll position
    // would go unnoticed.
    ASSERT_GT(sx, 0);
    ASSERT_GT(sy, 0);
    const DWORD map = window.Map();
    const struct {
        const char* what;
        Coord from;
        // x and y start at 0 here. The cases that fail expect 0 again, which shows that a failed
        // conversion leaves them alone.
        Coord to; // kind and context
        // 0 is plain success. VSK_S_OUTSIDE still delivers converted values, here column -10,
        // whereas kCoordContextFailed delivers none.
        HRESULT result;
        double x, y;
    } cases[] = {
        {"map window pixel to map pixel", Custom(kKindWindowMapPixel, 12.5, 7),
         Coord{VSK_KIND_MAPPIXEL, map, 0, 0}, 0, 12.5, 7},
        {"window client pixel to map pixel", Custom(kKindWindowClientPixel, 3, 4),
         Coord{VSK_KIND_MAPPIXEL, map, 0, 0}, 0, 3.0 + sx, 4.0 + sy},
        {"map pixel to map window pixel", Coord{VSK_KIND_MAPPIXEL, map, 50, 60},
         Custom(kKindWindowMapPixel, 0, 0), 0, 50, 60},
        {"map pixel to window client pixel", Coord{VSK_KIND_MAPPIXEL, map, 50, 60},
         Custom(kKindWindowClientPixel, 0, 0), 0, 50.0 - sx, 60.0 - sy},
        {"map window pixel to window client pixel", Custom(kKindWindowMapPixel, 50, 60),
         Custom(kKindWindowClientPixel, 0, 0), 0, 50.0 - sx, 60.0 - sy},
        {"window client pixel to map window pixel", Custom(kKindWindowClientPixel, 5, 6),
         Custom(kKindWindowMapPixel, 0, 0), 0, 5.0 + sx, 6.0 + sy},
        {"map window pixel to Gauss-Krueger", Custom(kKindWindowMapPixel, 50, 60),
         Coord{VSK_KIND_GK, 3, 0, 0}, 0, World(50, 60).x, World(50, 60).y},
        {"Gauss-Krueger to map window pixel", World(50, 60), Custom(kKindWindowMapPixel, 0, 0), 0,
         50, 60},
        {"Gauss-Krueger to window client pixel", World(50, 60),
         Custom(kKindWindowClientPixel, 0, 0), 0, 50.0 - sx, 60.0 - sy},
        {"outside the map image", World(-10, 5), Custom(kKindWindowMapPixel, 0, 0), VSK_S_OUTSIDE,
         -10, 5},
        {"the same system, copied", Custom(kKindWindowClientPixel, 1.5, 2),
         Custom(kKindWindowClientPixel, 0, 0), 0, 1.5, 2},
        // Not even looked up: nothing is converted.
        {"the same unknown system, copied", Coord{kKindWindowMapPixel, kNoObject, 7, 8},
         Coord{kKindWindowMapPixel, kNoObject, 0, 0}, 0, 7, 8},
        {"from an unknown object", Coord{kKindWindowMapPixel, kNoObject, 7, 8},
         Coord{VSK_KIND_GK, 3, 0, 0}, kCoordContextFailed, 0, 0},
        {"into an unknown object", World(50, 60), Coord{kKindWindowClientPixel, kNoObject, 0, 0},
         kCoordContextFailed, 0, 0},
        {"engine kinds", Coord{VSK_KIND_MAPPIXEL, map, 50, 60}, Coord{VSK_KIND_GK, 3, 0, 0}, 0,
         World(50, 60).x, World(50, 60).y},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // ConvertCoord writes into its target, so each case works on a copy and the table keeps
        // the expected kind and context.
        Coord to = c.to;
        EXPECT_EQ(ConvertCoord(c.from, to), c.result);
        EXPECT_EQ(to.kind, c.to.kind);
        EXPECT_EQ(to.context, c.to.context);
        EXPECT_NEAR(to.x, c.x, 1e-6);
        EXPECT_NEAR(to.y, c.y, 1e-6);
    }
}

TEST_F(CoordsTest, ClientPixelsFollowScrollingAndZoom) {
    // Both points are made before the view changes. They hold only numbers and a system, so the
    // conversion has to use the view at the time of the call.
    const Coord client = Custom(kKindWindowClientPixel, 3, 4);
    const Coord mapPixel = Custom(kKindWindowMapPixel, 3, 4);
    window.SetZoomFactor(2);
    window.SetCenterPos(Coord{VSK_KIND_MAPPIXEL, 0, 500, 400});
    const int h = window.HorzScrollPos(), v = window.VertScrollPos();
    // If the offset had stayed the same, the checks below could pass with an outdated one.
    ASSERT_NE(h, sx);
    Coord world{VSK_KIND_GK, 3, 0, 0};
    ASSERT_EQ(ConvertCoord(client, world), 0);
    // The offset counts zoomed pixels, so it is added before dividing by the zoom: with h = 401,
    // client column 3 shows map column (3 + 401) / 2 = 202.
    EXPECT_NEAR(world.x, World((3.0 + h) / 2, (4.0 + v) / 2).x, 1e-6);
    EXPECT_NEAR(world.y, World((3.0 + h) / 2, (4.0 + v) / 2).y, 1e-6);
    // A map pixel of the shown map keeps its values whatever the view.
    Coord pixel{VSK_KIND_MAPPIXEL, window.Map(), 0, 0};
    ASSERT_EQ(ConvertCoord(mapPixel, pixel), 0);
    // Compared exactly, as the values are passed on without arithmetic.
    EXPECT_EQ(pixel.x, 3);
    EXPECT_EQ(pixel.y, 4);
}

TEST_F(CoordsTest, RefusesSystemsThatCannotResolve) {
    // Declared outside the block because the ID is used after its object is gone.
    uint32_t dead = 0;
    {
        // An object is found by its ID only while it lives. The same conversion succeeds inside
        // this block and fails after it, first as source and then as target.
        CoordTransform::MapWindowCT own;
        dead = own.Id();
        Coord to{VSK_KIND_GK, 3, 0, 0};
        EXPECT_EQ(ConvertCoord(Coord{kKindWindowMapPixel, dead, 50, 60}, to), 0);
    }
    EXPECT_EQ(CoordTransform::BaseCT::Find(dead), nullptr);
    Coord to{VSK_KIND_GK, 3, 0, 0};
    EXPECT_EQ(ConvertCoord(Coord{kKindWindowMapPixel, dead, 50, 60}, to), kCoordContextFailed);
    Coord into{kKindWindowClientPixel, dead, 0, 0};
    EXPECT_EQ(ConvertCoord(World(50, 60), into), kCoordContextFailed);

    // Without a map-window interface every conversion from or into the main window fails.
    Interface::SetMapWindow(nullptr);
    for (DWORD kind : {kKindWindowMapPixel, kKindWindowClientPixel}) {
        Coord world{VSK_KIND_GK, 3, 0, 0};
        EXPECT_EQ(ConvertCoord(Custom(kind, 1, 2), world), kCoordContextFailed);
        Coord custom = Custom(kind, 0, 0);
        EXPECT_EQ(ConvertCoord(World(50, 60), custom), kCoordContextFailed);
        Coord pixel = Custom(kind, 0, 0);
        // Flipping these bits gives the source another kind than the target. Two equal systems
        // would be copied without looking up the window, and the call would succeed.
        EXPECT_EQ(ConvertCoord(Custom(kind ^ 0x4001u, 1, 2), pixel), kCoordContextFailed);
    }
    Interface::SetMapWindow(&stub);
}

TEST_F(CoordsTest, RectangleBuilderTakesPointsOutsideTheImage) {
    CoordRect rect;
    // Kind 0 marks an empty rectangle that has no system yet.
    EXPECT_EQ(rect.kind, 0u);
    const Coord system = Custom(kKindWindowMapPixel, 0, 0);
    rect.kind = system.kind;
    rect.context = system.context;
    // The builder works on the caller's rectangle. The preset kind and context choose the target
    // system but do not count as a first point, hence Started is still false.
    CoordRectBuilder builder(rect);
    EXPECT_FALSE(builder.Started());
    ASSERT_TRUE(builder.Add(World(10, 20)));
    EXPECT_TRUE(builder.Started());
    // The first point sets both limits, so no leftover zeros enter the rectangle.
    EXPECT_EQ(rect.minX, 10);
    EXPECT_EQ(rect.maxX, 10);

    Coord pixel = system;
    // The same point is refused by TryConvertCoord but accepted by the builder, which needs the
    // values even outside the image.
    EXPECT_FALSE(TryConvertCoord(World(-20, 500), pixel));
    ASSERT_TRUE(builder.Add(World(-20, 500)));
    EXPECT_EQ(rect.minX, -20);
    EXPECT_EQ(rect.maxX, 10);
    EXPECT_EQ(rect.minY, 20);
    EXPECT_EQ(rect.maxY, 500);

    // A point that cannot be converted is reported and changes neither limits nor system.
    EXPECT_FALSE(builder.Add(Coord{kKindWindowMapPixel, kNoObject, 1000, 1000}));
    EXPECT_EQ(rect.maxX, 10);
    EXPECT_EQ(rect.kind, system.kind);
    EXPECT_EQ(rect.context, system.context);

    // Emptied by the caller, the rectangle starts again at the next point.
    rect.kind = 0;
    // With kind 0 the rectangle takes over the system of this point and drops the old limits;
    // otherwise minX would remain -20.
    rect.Extend(Coord{VSK_KIND_MAPPIXEL, window.Map(), 5, 6});
    EXPECT_EQ(rect.kind, VSK_KIND_MAPPIXEL);
    EXPECT_EQ(rect.context, window.Map());
    EXPECT_EQ(rect.minX, 5);
    EXPECT_EQ(rect.maxX, 5);
    EXPECT_EQ(rect.minY, 6);
    EXPECT_EQ(rect.maxY, 6);
}

TEST_F(CoordsTest, TransformersConvertThroughTheirSource) {
    using namespace DrawCoordTransformer;
    // Serves as an empty target. Each block copies it, because Transform writes into its second
    // argument.
    const Coord client{VSK_KIND_CLIENTPIXEL, 0, 0, 0};
    {
        // The engine alone: no window pixels, and a point outside the image is a failure.
        BaseDCT engine(nullptr);
        Coord to = client;
        EXPECT_FALSE(engine.Transform(World(50, 60), to));
        Coord pixel{VSK_KIND_MAPPIXEL, window.Map(), 0, 0};
        EXPECT_TRUE(engine.Transform(World(50, 60), pixel));
        // The engine alone reports a point left of the image as failure, unlike ConvertCoord,
        // which returns VSK_S_OUTSIDE with values.
        EXPECT_FALSE(engine.Transform(World(-50, 60), pixel));
        EXPECT_FALSE(engine.IsPrinting());
        EXPECT_EQ(engine.GetDeviceScale(), 1.0);
    }
    {
        VaskWindowDCT onWindow(&window, nullptr);
        Coord to = client;
        ASSERT_TRUE(onWindow.Transform(World(50, 60), to));
        EXPECT_EQ(to.x, 50 - sx);
        EXPECT_EQ(to.y, 60 - sy);
        double size = 0;
        // The ground size of one client pixel, so zoom 2 halves it from 10 m to 5 m.
        ASSERT_TRUE(GetPixelSize(onWindow, size));
        // Through geographic coordinates and back the ground size keeps about six digits.
        EXPECT_NEAR(size, kMetres, kMetres * 1e-5);
        window.SetZoomFactor(2);
        ASSERT_TRUE(GetPixelSize(onWindow, size));
        EXPECT_NEAR(size, kMetres / 2, kMetres * 1e-5);
        window.SetZoomFactor(1);
    }
    {
        MapWindowAutoDCT automatic;
        EXPECT_EQ(automatic.Window(), &window);
        ASSERT_NE(automatic.Canvas(), nullptr);
        // One pixel is drawn through the canvas and read from the window's backing image, which
        // proves that both are the same surface.
        automatic.Canvas()->FillRect(QRect(2, 3, 1, 1), TALVORA_RGB(1, 2, 3));
        EXPECT_EQ(window.Backing().pixel(2, 3), qRgb(1, 2, 3));
    }
    Interface::SetMapWindow(nullptr);
    {
        // Created only after the interface is gone, so it finds no window. Canvas, conversion and
        // pixel size then report failure instead of using a null pointer.
        MapWindowAutoDCT automatic;
        EXPECT_EQ(automatic.Canvas(), nullptr);
        Coord to = client;
        EXPECT_FALSE(automatic.Transform(World(50, 60), to));
        double size = 0;
        EXPECT_FALSE(GetPixelSize(automatic, size));
    }
    Interface::SetMapWindow(&stub);
}

TEST(DrawCoordTransformer, DestroyDispatcherNamesTheTransformer) {
    struct Cache {
        void Drop(void* transformer) { dropped.push_back(transformer); }
        std::vector<void*> dropped;
    } cache;
    // Kept beyond the transformer's life and only compared as a value, never dereferenced.
    const void* address = nullptr;
    {
        QImage image = ImageAtDpi(96);
        Platform::ImageDeviceContext dc(image);
        DrawCoordTransformer::BaseDCT transformer(&dc);
        // The dispatcher keeps the address of the cache and calls it from the transformer's
        // destruction, so the cache has to live longer. Drop receives the transformer, by which a
        // cache can find its entries.
        transformer.destroyDispatcher.Add(NotifyEvent::MethodOf<&Cache::Drop>(), &cache);
        address = &transformer;
        EXPECT_TRUE(cache.dropped.empty());
    }
    ASSERT_EQ(cache.dropped.size(), 1u);
    EXPECT_EQ(cache.dropped[0], address);
}

// A scale is the ground size of a device pixel divided by its physical size. On the 96 dpi screen
// that is 10 m / (0.0254 m / 96), about 37795.
TEST_F(CoordsTest, MapEventTransformerAndScale) {
    using namespace DrawCoordTransformer;
    QImage screenImage = ImageAtDpi(96);
    QImage printerImage = ImageAtDpi(300);
    Platform::ImageDeviceContext screen(screenImage);
    Platform::ImageDeviceContext printer(printerImage);
    EXPECT_DOUBLE_EQ(DevicePixelSizeMetres(printer), 0.0254 / 300);

    // A screen event goes through the map window: one client pixel is one map pixel.
    MapEventInfo onScreen;
    onScreen.canvas = &screen;
    MapEventDCT screenDct(onScreen);
    EXPECT_EQ(screenDct.Canvas(), &screen);
    EXPECT_FALSE(screenDct.IsPrinting());
    EXPECT_EQ(screenDct.GetDeviceScale(), 1.0);
    const double screenScale = MapScaleOfEvent(onScreen);
    EXPECT_NEAR(screenScale, kMetres / (0.0254 / 96), screenScale * 1e-5);

    // On a printer the same scale needs device pixels smaller on the ground by 300 / 96.
    const DeviceEvent onPaper(&printer, 96.0 / 300, false);
    MapEventDCT paperDct(onPaper);
    EXPECT_TRUE(paperDct.IsPrinting());
    // The device scale is a whole number here, although 300 / 96 is 3.125.
    EXPECT_EQ(paperDct.GetDeviceScale(), 3.0);
    // One paper pixel covers 10 m * 96 / 300 = 3.2 m, and 3.2 / (0.0254 / 300) is again about
    // 37795.
    EXPECT_NEAR(MapScaleOfEvent(onPaper), screenScale, screenScale * 1e-5);
    const DeviceEvent coarse(&printer, 1, false);
    // At one map pixel per printer dot the ground size stays 10 m while the dot is smaller, so the
    // scale number rises to about 118110.
    EXPECT_NEAR(MapScaleOfEvent(coarse), screenScale * 300 / 96, screenScale * 1e-5);

    // Without a canvas the screen is the main window's; without one there is no scale.
    MapEventInfo noCanvas;
    // This check has to precede the Basis below, which provides the main window whose resolution
    // is then used.
    EXPECT_EQ(MapScaleOfEvent(noCanvas), 0.0);
    Modul::Basis basis;
    // The resolution depends on the platform, so it is read rather than assumed to be 96.
    const int dpi = basis.MainWindow()->logicalDpiX();
    ASSERT_GT(dpi, 0);
    EXPECT_NEAR(MapScaleOfEvent(noCanvas), kMetres / (0.0254 / dpi), screenScale * 1e-5);
}
