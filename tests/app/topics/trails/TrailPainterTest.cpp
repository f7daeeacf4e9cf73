// Trails painted on an image through the topic layer of a real topic frame over fixture tables,
// with a trail page double: the shown trails in their colours and pen widths, category records
// left out, the selected trail's walk drawn with the same drawer, and clicks within 3 pixels.

#include "TrailFixture.h"

#include "map/drawutils/LineDrawer.h"
#include "map/window/MapEvents.h"
#include "platform/DeviceContext.h"
#include "topics/topinfo/TopInfoFrame.h"
#include "topics/trails/LineDataManager.h"
#include "topics/trails/TrailPainter.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

using namespace TrailTest;

// The layer's paint on a white image of that resolution, on the screen or on paper.
QImage Painted(TopInfoClickableLayer& layer, int dpi = 96, bool screen = true) {
    QImage image = Canvas(dpi);
    {
        ImageEvent event(image, screen);
        layer.OnPaint(event);
    }
    return image;
}

const QRgb kRed = qRgb(255, 0, 0);
const QRgb kBlue = qRgb(0, 0, 255);
const QRgb kGreen = qRgb(0, 160, 0);
const QRgb kWhite = qRgb(255, 255, 255);

// The page of a trail data set: the real manager and topic frame, and a walk that records what
// the painter asks of it. Its markers are a fuchsia line from (60, 250) to (120, 250).
class TrailPageDouble : public Wanderweg::TrailPage, public Wanderweg::TrailAnimation {
public:
    explicit TrailPageDouble(const std::string& dataName)
        : manager(dataName), source(dataName + "1") {
        frame.SetDataSource(&source);
        frame.Layer().RegisterPainter("", &painter);
    }

    Wanderweg::LineDataManager* GetLineDataManager() override { return &manager; }
    Wanderweg::TrailAnimation* GetAnimationPainter() override { return this; }
    TopInfoPage* GetTopicFrame() override { return exists ? &frame : nullptr; }

    void SetRestart() override { ++restarts; }
    bool IsRunning() const override { return running; }
    void DrawOnMapPaint(DrawUtils2::LineDrawer& drawer, Platform::DeviceContext* canvas,
                        const MapEventInfo& event) override {
        ++walks;
        sameCanvas = canvas == event.canvas;
        canvas->SetPen(Platform::Pen{Platform::PenStyle::Solid, 7, 0x00FF00FF});
        const auto [e0, n0] = Ground(60, 250);
        const auto [e1, n1] = Ground(120, 250);
        drawer.AddPoint(Coord{VSK_KIND_GK, 0, n0, e0});
        drawer.AddPoint(Coord{VSK_KIND_GK, 0, n1, e1});
        drawer.Draw(false);
    }

    Wanderweg::LineDataManager manager;
    TopInfoDataSource_QDB32 source;
    TTopInfoFrame frame;
    Wanderweg::CatPainter painter{this};
    bool exists = true;
    bool running = false;
    int restarts = 0;
    int walks = 0;
    bool sameCanvas = false;
};

// Two categories whose records point at a line of their own (at y = 20): were they painted, it
// would show. Trails 0101 (red, y = 100), 0102 (blue, y = 200) and 0201 (green, y = 150); 0202
// has no geometry.
void WriteHikingTrails(const DataFolder& folder) {
    QdbWriter::TrailTablesWriter tables;
    const long long category = tables.Store(Row(20));
    for (const char* key : {" 01", " 02"})
        tables.AddTrail({key, "Kategorie", "", "", Int(category), "48", "0", "0", "0"});
    AddTrail(tables, "0101", Row(100), 0x000000FF);
    AddTrail(tables, "0102", Row(200), 0x00FF0000);
    AddTrail(tables, "0201", Row(150), 0x0000A000);
    AddTrail(tables, "0202", {});
    folder.Write(tables, "WANDER");
}

// The number of pixels of the colour in column x.
int Thickness(const QImage& image, int x, QRgb colour) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        n += image.pixel(x, y) == colour;
    return n;
}

TEST(TrailPainter, ShownTrailsInTheirColoursAt96And600Dpi) {
    DataFolder folder;
    WriteHikingTrails(folder);
    TrailPageDouble page("WANDER");
    page.frame.Layer().SetShowMode(3);
    struct Case {
        int dpi;
        int pen;
    };
    for (const Case c : {Case{96, 3}, Case{600, 18}}) {
        SCOPED_TRACE(c.dpi);
        QImage image = Painted(page.frame.Layer(), c.dpi);
        EXPECT_EQ(Thickness(image, 250, kRed), c.pen);
        EXPECT_EQ(Thickness(image, 250, kBlue), c.pen);
        EXPECT_EQ(Thickness(image, 250, kGreen), c.pen);
        // The category records are no trails.
        for (int y = 0; y < 60; ++y)
            ASSERT_EQ(image.pixel(250, y), kWhite) << y;
        // Every listed trail has its clickable object, the one without geometry too.
        EXPECT_EQ(page.frame.Layer().Objects().size(), 4u);
    }
}

TEST(TrailPainter, TheSelectedTrailLetsTheWalkDrawWithTheSameDrawer) {
    DataFolder folder;
    WriteHikingTrails(folder);
    TrailPageDouble page("WANDER");
    page.frame.SelectKey("0102");
    page.frame.Layer().SetShowMode(1);
    QImage image = Painted(page.frame.Layer());
    EXPECT_EQ(page.restarts, 1);
    EXPECT_EQ(page.walks, 1);
    EXPECT_TRUE(page.sameCanvas);
    // The walk's line went through the event's transformer onto the event's canvas.
    EXPECT_EQ(Thickness(image, 90, qRgb(255, 0, 255)), 7);
    // Only the selected trail, and its clickable object holds the trail alone.
    EXPECT_EQ(Thickness(image, 250, kBlue), 3);
    EXPECT_EQ(Thickness(image, 250, kRed), 0);
    QString hint;
    EXPECT_TRUE(page.frame.Layer().GetHint(250, 201, hint));
    EXPECT_EQ(hint, "Weg 0102");
    EXPECT_FALSE(page.frame.Layer().IsHit(90, 250));

    // A running walk draws itself; the paint only asks it to start again.
    page.running = true;
    image = Painted(page.frame.Layer());
    EXPECT_EQ(page.restarts, 2);
    EXPECT_EQ(page.walks, 1);
    EXPECT_EQ(Thickness(image, 90, qRgb(255, 0, 255)), 0);
}

TEST(TrailPainter, ClicksWithinThreePixelsSelectInTheTrailsOwnPage) {
    DataFolder folder;
    WriteHikingTrails(folder);
    // The cycling trail 0101 lies 2 pixels below the hiking trail 0102.
    QdbWriter::TrailTablesWriter cyclingTables;
    AddTrail(cyclingTables, "0101", Row(202), 0x0000FFFF);
    folder.Write(cyclingTables, "RADW");

    TrailPageDouble hiking("WANDER");
    TrailPageDouble cycling("RADW");
    hiking.frame.Layer().SetShowMode(3);
    cycling.frame.Layer().SetShowMode(3);
    QImage image = Canvas();
    {
        ImageEvent event(image);
        hiking.frame.Layer().OnPaint(event);
        cycling.frame.Layer().OnPaint(event);
    }
    struct Case {
        int y;
        bool hit;
    };
    for (const Case c : {Case{97, true}, Case{103, true}, Case{96, false}, Case{104, false}}) {
        SCOPED_TRACE(c.y);
        EXPECT_EQ(hiking.frame.Layer().IsHit(250, c.y), c.hit);
    }
    EXPECT_FALSE(hiking.frame.Layer().IsHit(352, 100 + 3));
    EXPECT_FALSE(hiking.frame.Layer().IsHit(20, 100));

    // Both trails lie within 3 pixels of the click. The object click asks the layers last to
    // first: the cycling page's, made after the hiking page's, takes it.
    ASSERT_TRUE(cycling.frame.Layer().Click(300, 201));
    EXPECT_EQ(cycling.frame.GetSelectedKey(), "0101");
    EXPECT_EQ(hiking.frame.GetSelectedKey(), "");

    ASSERT_TRUE(hiking.frame.Layer().Click(300, 99));
    EXPECT_EQ(hiking.frame.GetSelectedKey(), "0101");
    EXPECT_EQ(cycling.frame.GetSelectedKey(), "0101");

    // The trail without geometry is never hit; without the page, a click is not taken.
    EXPECT_FALSE(hiking.frame.Layer().Click(20, 20));
    hiking.exists = false;
    EXPECT_FALSE(hiking.frame.Layer().Click(300, 150));
    EXPECT_EQ(hiking.frame.GetSelectedKey(), "0101");
}

TEST(TrailPainter, ASelectedKeyThatIsAPrefixOfAnotherShowsItsTrailAlone) {
    DataFolder folder;
    QdbWriter::TrailTablesWriter tables;
    AddTrail(tables, "0201", Row(100), 0x000000FF);
    AddTrail(tables, "02011", Row(200), 0x00FF0000);
    folder.Write(tables, "WANDER");
    TrailPageDouble page("WANDER");
    page.frame.SelectKey("0201");
    page.frame.Layer().SetShowMode(1);
    QImage image = Painted(page.frame.Layer());
    EXPECT_EQ(Thickness(image, 250, kRed), 3);
    EXPECT_EQ(Thickness(image, 250, kBlue), 0);
    ASSERT_EQ(page.frame.Layer().Objects().size(), 1u);
}

TEST(TrailPainter, PrintingDrawsButKeepsTheScreensObjects) {
    DataFolder folder;
    WriteHikingTrails(folder);
    TrailPageDouble page("WANDER");
    page.frame.Layer().SetShowMode(3);
    QImage screen = Painted(page.frame.Layer());
    QImage paper = Painted(page.frame.Layer(), 600, false);
    EXPECT_EQ(Thickness(paper, 250, kRed), 18);
    EXPECT_TRUE(page.frame.Layer().IsHit(250, 100));
    EXPECT_EQ(page.frame.Layer().Objects().size(), 4u);
}

} // namespace
