// The topic map layer with a source in memory and an event whose world coordinates are client
// pixels: painter look-up, what each mode draws, hints and clicks, and the bitmap painter's
// placement on the screen and on a printer.

#include "topics/topinfo/TopInfoLayer.h"
#include "BmpFiles.h"
#include "QdbTableWriter.h"
#include "frame/Basis.h"
#include "frame/ModuleResources.h"
#include "map/window/EscapeWatcher.h"
#include "platform/DeviceContext.h"
#include "tables/DatabaseCodeword.h"
#include "tables/TQDBDataSet.h"
#include "topics/topinfo/TopInfoFrame.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// The place is a client pixel, since this file's event passes coordinates on unchanged.
struct Object {
    std::string key;
    double x, y;
};

// Walks a vector by key prefix. Each iterator refers to the source's own vector, so the source
// must outlive it.
class MemorySource : public TopInfoDataSource {
public:
    explicit MemorySource(std::vector<Object> objects) : objects_(std::move(objects)) {}

    class It : public RangeIterator {
    public:
        It(const std::vector<Object>& all, std::string prefix) : all_(all), prefix_(prefix) {}
        // Moves to the first match at or after the current place, so it may stay where it is. It
        // must have returned true before the key, name or position is read, as these index the
        // vector unchecked.
        bool Seek() {
            while (at_ < all_.size() && !all_[at_].key.starts_with(prefix_))
                ++at_;
            return at_ < all_.size();
        }
        std::string GetKey() override { return all_[at_].key; }
        // The blanks around the name are deliberate: the hint is expected without them.
        std::string GetName() override { return " Objekt " + all_[at_].key + " "; }
        Coord GetPosition() override { return Coord{1, 0, all_[at_].x, all_[at_].y}; }
        bool Next() override {
            // Remembered so that a failed step leaves the iterator on its last match instead of
            // past the end, where it couldn't be read.
            const size_t was = at_;
            ++at_;
            if (Seek())
                return true;
            at_ = was;
            return false;
        }

    private:
        const std::vector<Object>& all_;
        std::string prefix_;
        size_t at_ = 0;
    };

    // Gives null, not an empty iterator, if no key matches. An empty prefix matches every object.
    std::unique_ptr<RangeIterator> CreateIterator(const std::string& prefix) override {
        auto it = std::make_unique<It>(objects_, prefix);
        if (!it->Seek())
            return nullptr;
        return it;
    }
    int GetKeyLength() override { return 0; }

private:
    std::vector<Object> objects_;
};

// World coordinates (x, y) are client pixels; a printer has 600 dpi.
class ImageEvent : public MapEventInfo {
public:
    ImageEvent(QImage& image, bool screen) : dc_(image), screen_(screen) {
        handler = Handler::Paint;
        canvas = &dc_;
    }
    QRect GetClientRect() const override { return QRect(0, 0, 400, 300); }
    // Copies the numbers whatever the kind of the source point and always succeeds. A position
    // that is no number therefore gets through to the layer and its painters.
    bool TransformCoords(const Coord& from, Coord& to) const override {
        to = Coord{VSK_KIND_CLIENTPIXEL, 0, from.x, from.y};
        return true;
    }
    bool IsScreen() const override { return screen_; }

private:
    Platform::ImageDeviceContext dc_;
    bool screen_;
};

// Records which objects it was asked to paint and gives each a 10 x 10 clickable rectangle.
class RecordingPainter : public TopInfoBaseCatPainter {
public:
    explicit RecordingPainter(TTopInfoFrame* frame) : frame_(frame) {}
    std::unique_ptr<TopInfoClickableObject> Paint(TopInfoPaintContext& c) override {
        // A selected object is noted with a star, so the lists below show order, repetition and
        // selection at once, as in "12*".
        painted.push_back(c.object.GetKey() + (c.selected ? "*" : ""));
        const Coord p = c.object.GetPosition();
        return std::make_unique<TopInfoClickableRect>(frame_, c.object.GetKey(), c.object.GetName(),
                                                      int(p.x), int(p.y), int(p.x) + 10,
                                                      int(p.y) + 10);
    }
    std::vector<std::string> painted;

private:
    TTopInfoFrame* frame_;
};

// The same 400 x 300 pixels as the event's client rectangle.
QImage Canvas() {
    QImage image(400, 300, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

// The expected results fit a look-up that takes the nearest registered key at or before the wanted
// one in sort order and then asks whether it is a prefix. For "0109" that is "0105", which isn't,
// so the result is null although "01" is registered.
TEST(TopInfoLayer, FindsThePainterOfTheLongestRegisteredKeyThatIsAPrefix) {
    TTopInfoFrame frame;
    TopInfoClickableLayer& layer = frame.Layer();
    RecordingPainter p01(&frame), p0105(&frame), p012(&frame);
    layer.RegisterPainter("01", &p01);
    layer.RegisterPainter("0105", &p0105);
    EXPECT_EQ(layer.FindPainter("0109"), nullptr);
    EXPECT_EQ(layer.FindPainter("010533"), &p0105);
    EXPECT_EQ(layer.FindPainter("00"), nullptr);

    TTopInfoFrame other;
    // Here "01" is the nearest key before "0115", as "012" sorts after it, so the shorter key is
    // found.
    other.Layer().RegisterPainter("01", &p01);
    other.Layer().RegisterPainter("012", &p012);
    EXPECT_EQ(other.Layer().FindPainter("0115"), &p01);
    EXPECT_EQ(other.Layer().FindPainter("0125"), &p012);
}

TEST(TopInfoLayer, ModesHintsAndClicks) {
    // "12" is also the start of the other two keys, which tells a whole-key match from a prefix
    // match. The rectangles of "12" and "120" overlap from 105 to 110.
    MemorySource source({{"12", 100, 100}, {"120", 105, 105}, {"123", 300, 200}});
    TTopInfoFrame frame;
    frame.SetDataSource(&source);
    TopInfoClickableLayer& layer = frame.Layer();
    RecordingPainter painter(&frame);
    // Registered under the empty key, it serves every object.
    layer.RegisterPainter("", &painter);
    QImage image = Canvas();

    // Mode 1 without a selection draws nothing; mode 0 has no shown key.
    std::string shown;
    layer.SetShowMode(0);
    // False means there is nothing to show. It differs from true with an empty key, which mode 3
    // gives below and which stands for all objects.
    EXPECT_FALSE(layer.GetShownKey(shown));
    layer.SetShowMode(1);
    ASSERT_EQ(frame.GetSelectedKey(), "");
    {
        ImageEvent event(image, true);
        layer.OnPaint(event);
        EXPECT_TRUE(painter.painted.empty());
    }

    // Selecting "12" paints "12" alone as selected, not "120" and "123".
    frame.SelectKey("12");
    ASSERT_EQ(frame.GetSelectedKey(), "12");
    // Emptied so that the list holds only the next paint.
    painter.painted.clear();
    {
        ImageEvent event(image, true);
        layer.OnPaint(event);
    }
    EXPECT_EQ(painter.painted, (std::vector<std::string>{"12*"}));
    EXPECT_TRUE(layer.GetShownKey(shown));
    EXPECT_EQ(shown, "12");

    // Everything, the selected one again last: it wins the overlap with "120".
    layer.SetShowMode(3);
    painter.painted.clear();
    {
        ImageEvent event(image, true);
        layer.OnPaint(event);
    }
    EXPECT_EQ(painter.painted, (std::vector<std::string>{"12", "120", "123", "12*"}));
    EXPECT_TRUE(layer.GetShownKey(shown));
    EXPECT_EQ(shown, "");
    QString hint;
    // The point lies in both rectangles. "12" was painted last, so it is on top and must give the
    // hint, though "120" comes after the first "12".
    EXPECT_TRUE(layer.GetHint(107, 107, hint));
    EXPECT_EQ(hint, "Objekt 12");
    EXPECT_FALSE(layer.IsHit(50, 50));
    EXPECT_TRUE(layer.Click(301, 201));
    EXPECT_EQ(frame.GetSelectedKey(), "123");

    // A double click is not taken.
    MapEventInfo dbl;
    // Over the overlapping objects, where a single click would select. The selection staying at
    // "123" shows that the double click did nothing.
    dbl.position = Coord{VSK_KIND_CLIENTPIXEL, 0, 105, 105};
    dbl.doubleClick = true;
    EXPECT_FALSE(layer.ClickAtEvent(dbl));
    EXPECT_EQ(frame.GetSelectedKey(), "123");

    // Printing draws but keeps the clickable objects of the screen paint.
    const size_t kept = layer.Objects().size();
    {
        ImageEvent event(image, false);
        layer.OnPaint(event);
    }
    // Otherwise printing would leave printer coordinates behind for clicks on the screen.
    EXPECT_EQ(layer.Objects().size(), kept);
}

// Bounding box of the pixels that are not white.
QRect Drawn(const QImage& image) {
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                box |= QRect(x, y, 1, 1);
    return box;
}

TEST(TopInfoLayer, BitmapSymbolAndFrameAreCentredOnAPrinter) {
    MemorySource source({{"01", 600, 600}});
    TTopInfoFrame frame;
    frame.SetDataSource(&source);
    // Selected so that mode 1 has an object to draw.
    frame.SelectKey("01");
    TopInfoBitmapCatPainter painter(&frame, "Modul_TopInfo_DBrix_01");
    frame.Layer().RegisterPainter("01", &painter);
    frame.Layer().SetShowMode(1);
    QImage image(1200, 1200, QImage::Format_RGB32);
    image.setDotsPerMeterX(int(600 / 0.0254));
    image.setDotsPerMeterY(int(600 / 0.0254));
    image.fill(Qt::white);
    ImageEvent event(image, false);
    // Checked first, as the test would prove little about a printer at scale 1.
    ASSERT_DOUBLE_EQ(event.DeviceScale(), 6.0);
    frame.Layer().OnPaint(event);
    const QRect drawn = Drawn(image);
    ASSERT_FALSE(drawn.isEmpty());
    // Computed in floating point, because QRect's own centre is a whole pixel and would drop a
    // half.
    const QPointF centre = QRectF(drawn).center();
    EXPECT_NEAR(centre.x(), 600, 1.5);
    EXPECT_NEAR(centre.y(), 600, 1.5);
}

// On the screen a symbol is its bitmap put centred on its pixel, within the canvas's clip and the
// image's edges.
TEST(TopInfoLayer, BitmapSymbolOnTheScreenIsTheBitmapCentredWithinTheClip) {
    // The second symbol is near the left edge and far below the clip, the first near the clip's
    // lower edge.
    MemorySource source({{"01", 100, 80}, {"02", 3, 290}});
    TTopInfoFrame frame;
    frame.SetDataSource(&source);
    TopInfoBitmapCatPainter painter(&frame, "Modul_TopInfo_DBrix_01");
    frame.Layer().RegisterPainter("0", &painter);
    frame.Layer().SetShowMode(3);
    const QRect clip(0, 0, 400, 90);
    QImage image = Canvas();
    {
        ImageEvent event(image, true);
        // Set before the paint, so the painter has to respect a clip it didn't set itself.
        event.canvas->IntersectClipRect(clip);
        frame.Layer().OnPaint(event);
    }
    const QImage bitmap = ModuleResources::Bitmap("Modul_TopInfo_DBrix_01");
    // Halves are cut to whole pixels, so a bitmap of odd size sits one pixel off the exact middle,
    // and the painter must round the same way.
    const QPoint half(bitmap.width() / 2, bitmap.height() / 2);
    QImage expected = Canvas();
    {
        QPainter reference(&expected);
        reference.setClipRect(clip);
        reference.drawImage(QPoint(100, 80) - half, bitmap);
        reference.drawImage(QPoint(3, 290) - half, bitmap);
    }
    EXPECT_EQ(image, expected);
    // The clip limits only the pixels: the symbol at y = 290 can still be clicked.
    EXPECT_EQ(frame.Layer().Objects().size(), 2u);
}

TEST(TopInfoLayer, APositionThatIsNoNumberDrawsNothing) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The second object has a proper number but lies far beyond the 400 pixel wide window. Neither
    // may be drawn or leave a clickable object.
    MemorySource source({{"01", nan, 50}, {"02", 40000, 50}});
    TTopInfoFrame frame;
    frame.SetDataSource(&source);
    TopInfoBitmapCatPainter painter(&frame, "Modul_TopInfo_DBrix_01");
    frame.Layer().RegisterPainter("", &painter);
    frame.Layer().SetShowMode(3);
    QImage image = Canvas();
    ImageEvent event(image, true);
    frame.Layer().OnPaint(event);
    EXPECT_TRUE(Drawn(image).isEmpty());
    EXPECT_TRUE(frame.Layer().Objects().empty());
}

} // namespace

namespace {

// The vertex tables are written into a data set folder of their own.
struct VertexTable {
    TestSupport::TempDir dir;
    Modul::Basis basis;
    // Makes its folder the base folder, so the table must be constructed before a painter that
    // reads "AREAS". The fields can be replaced to leave a column out.
    VertexTable(const std::vector<std::vector<std::string>>& records,
                const std::vector<QdbWriter::FieldSpec>& fields = {
                    {"INDEX", QdbWriter::Text, 8},
                    {"RE_WERT", QdbWriter::Number, 10},
                    {"HO_WERT", QdbWriter::Number, 10}}) {
        basis.SetBaseFolder(dir.Path());
        std::filesystem::create_directories(dir.Path() / "DATEN");
        QdbWriter::QdbTableWriter writer(fields);
        for (const auto& record : records)
            writer.AddRecord(record);
        EXPECT_TRUE(writer.Write(dir.Path() / "DATEN" / "AREAS.QDB", {DatabaseCodeword(), 2}));
    }
};

// Rows INDEX, RE_WERT (the pixel y), HO_WERT (the pixel x).
const std::vector<std::vector<std::string>> kAreas{
    {"12", "20", "20"},  {"12", "20", "120"},   {"12", "20", "120"},   {"12", "120", "120"},
    {"12", "120", "20"}, {"120", "200", "250"}, {"120", "200", "350"}, {"120", "280", "300"}};

// Throws if there is no such object and gives null if it isn't an area.
TopInfoClickableArea* Area(TopInfoClickableLayer& layer, size_t i) {
    return dynamic_cast<TopInfoClickableArea*>(layer.Objects().at(i).get());
}

class SetAfter : public TopInfoBaseCatPainter {
public:
    explicit SetAfter(EscapeWatcher& watcher) : watcher_(watcher) {}
    std::unique_ptr<TopInfoClickableObject> Paint(TopInfoPaintContext&) override {
        // Sets the watcher during the third paint, in the middle of a walk, and not before it.
        if (++painted == 3)
            watcher_.Set();
        return nullptr;
    }
    int painted = 0;

private:
    EscapeWatcher& watcher_;
};

struct ScopedEscape {
    EscapeWatcher watcher;
    // The global pointer leads to this object's member, so the destructor has to clear it again.
    ScopedEscape() { SetEscapeWatcher(&watcher); }
    ~ScopedEscape() { SetEscapeWatcher(nullptr); }
};

} // namespace

TEST(TopInfoAreaPainter, DrawsWholeKeysOnceEachInTheirColours) {
    VertexTable table(kAreas);
    // The positions are all 0; the outlines come from the vertex table alone.
    MemorySource source({{"12", 0, 0}, {"120", 0, 0}});
    TTopInfoFrame frame;
    frame.SetDataSource(&source);
    TopInfoAreaCatPainter painter(&frame, "AREAS");
    TopInfoClickableLayer& layer = frame.Layer();
    layer.RegisterPainter("", &painter);
    layer.SetShowMode(3);
    QImage image = Canvas();
    {
        ImageEvent event(image, true);
        layer.OnPaint(event);
    }
    ASSERT_EQ(layer.Objects().size(), 2u);
    // "12" keeps its own four corners, the repeated one once, none of "120".
    EXPECT_EQ(Area(layer, 0)->Polygon(),
              (std::vector<QPoint>{{20, 20}, {120, 20}, {120, 120}, {20, 120}}));
    // The three corners of "120" didn't run into "12", though its key starts the same way.
    EXPECT_EQ(Area(layer, 1)->Polygon().size(), 3u);
    EXPECT_TRUE(Area(layer, 0)->HitTest(70, 70));
    EXPECT_FALSE(Area(layer, 0)->HitTest(300, 230));
    // On the upper edge from (20, 20) to (120, 20): dark red while nothing is selected, bright red
    // once "12" is.
    EXPECT_EQ(image.pixel(70, 20), qRgb(128, 0, 0));

    frame.SelectKey("12");
    layer.SetShowMode(1);
    image = Canvas();
    {
        ImageEvent event(image, true);
        layer.OnPaint(event);
    }
    // Down from two, as a screen paint replaces the objects of the one before.
    ASSERT_EQ(layer.Objects().size(), 1u);
    EXPECT_EQ(image.pixel(70, 20), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(300, 230), qRgb(255, 255, 255));
}

TEST(TopInfoAreaPainter, AnAreaReachingFarBeyondTheWindowKeepsItsOutline) {
    // A triangle whose third corner lies 100000 pixels below the window.
    VertexTable table({{"1", "10", "10"}, {"1", "10", "390"}, {"1", "100000", "10"}});
    MemorySource source({{"1", 0, 0}});
    TTopInfoFrame frame;
    frame.SetDataSource(&source);
    TopInfoAreaCatPainter painter(&frame, "AREAS");
    frame.Layer().RegisterPainter("", &painter);
    frame.Layer().SetShowMode(3);
    QImage image = Canvas();
    ImageEvent event(image, true);
    frame.Layer().OnPaint(event);
    ASSERT_EQ(frame.Layer().Objects().size(), 1u);
    // Well inside the triangle. Its long edge runs from (390, 10) to (10, 100000) and at y = 290
    // has moved left by only 380 * 280 / 99990, about 1 pixel, which gives the 389 checked next.
    // Cutting the far corner off at a smaller value would tilt the edge visibly.
    EXPECT_TRUE(frame.Layer().IsHit(200, 250));
    // The long edge crosses the bottom of the window near x = 389.
    EXPECT_EQ(image.pixel(389, 290), qRgb(128, 0, 0));
}

TEST(TopInfoAreaPainter, EscapeStopsTheObjectWalkAndTheVertexWalk) {
    ScopedEscape escape;
    MemorySource source({{"01", 1, 1}, {"02", 2, 2}, {"03", 3, 3}, {"04", 4, 4}});
    TTopInfoFrame frame;
    frame.SetDataSource(&source);
    SetAfter stopper(escape.watcher);
    frame.Layer().RegisterPainter("", &stopper);
    frame.Layer().SetShowMode(3);
    QImage image = Canvas();
    {
        ImageEvent event(image, true);
        frame.Layer().OnPaint(event);
    }
    // The third object is still finished and the fourth not begun.
    EXPECT_EQ(stopper.painted, 3);

    VertexTable table(kAreas);
    MemorySource areas({{"12", 0, 0}});
    TTopInfoFrame areaFrame;
    // The watcher is still set from the first half, so this paint starts with Escape already
    // pressed. The image is still white, as the stopping painter draws nothing.
    areaFrame.SetDataSource(&areas);
    TopInfoAreaCatPainter painter(&areaFrame, "AREAS");
    areaFrame.Layer().RegisterPainter("", &painter);
    areaFrame.Layer().SetShowMode(3);
    ImageEvent event(image, true);
    areaFrame.Layer().OnPaint(event);
    EXPECT_TRUE(areaFrame.Layer().Objects().empty());
    EXPECT_TRUE(Drawn(image).isEmpty());
}

TEST(TopInfoLayer, EscapeStopsAWalkOverObjectsThatAreLeftOut) {
    ScopedEscape escape;
    // Objects without a painter, then one with: Escape pressed before the walk reaches it.
    std::vector<Object> objects;
    // No painter is registered for these keys, so the walk passes them without painting. Escape
    // must be noticed on these steps too.
    for (int i = 0; i < 20; ++i)
        objects.push_back({"X" + std::to_string(i), 0, 0});
    objects.push_back({"Y", 5, 5});
    MemorySource source(objects);
    TTopInfoFrame frame;
    frame.SetDataSource(&source);
    RecordingPainter painter(&frame);
    frame.Layer().RegisterPainter("Y", &painter);
    frame.Layer().SetShowMode(3);
    escape.watcher.Set();
    QImage image = Canvas();
    {
        ImageEvent event(image, true);
        frame.Layer().OnPaint(event);
    }
    // Without the check on skipped objects the walk would go on to "Y" and paint it.
    EXPECT_TRUE(painter.painted.empty());
}

TEST(TopInfoAreaPainter, AVertexTableWithoutHoWertFailsWhenThePainterIsMade) {
    VertexTable table({{"1", "10"}},
                      {{"INDEX", QdbWriter::Text, 8}, {"RE_WERT", QdbWriter::Number, 10}});
    TTopInfoFrame frame;
    // Caught by hand because the message is examined as well: it has to name the missing field.
    // FAIL is reached only if the constructor returns normally.
    try {
        TopInfoAreaCatPainter painter(&frame, "AREAS");
        FAIL() << "no error";
    } catch (const EDataSetError& e) {
        EXPECT_NE(std::string(e.what()).find("HO_WERT"), std::string::npos) << e.what();
    }
}
