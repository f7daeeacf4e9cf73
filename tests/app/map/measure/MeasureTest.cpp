// Measuring without a map: the measure's lengths and area with its change dispatches, the frame's
// texts and buttons (also under a German locale), the measure's painting, the conversion of
// geographic points against PROJ and of lengths and areas against GEOS (through shapely), and how
// the line editor finishes an element.

#include "map/measure/EditElement.h"
#include "map/measure/MeasureFrame.h"
#include "map/measure/MeasureLineArea.h"

#include "draw/ud2/UD2Element.h"
#include "map/coords/DrawCoordTransformer.h"
#include "platform/DeviceContext.h"

#include "ProjReference.h"
#include "QtPrinters.h"

#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using UD2Element::LineArea;

namespace {

// The square corner of the measuring cases, as northing and easting offsets in zone 3.
constexpr double kNorth = 5550000, kEast = 3500000;

// x holds the northing and y the easting: GK(0, 100) is x 5550000 and y 3500100, that is 100 m
// east of the corner.
Coord GK(double north, double east) {
    return Coord{VSK_KIND_GK, 3, kNorth + north, kEast + east};
}

// Logs the dispatches: "M" with the measure, "0" with null.
struct DispatchLog {
    std::string text;
    // The letter shows what was sent: adding and closing pass the measure itself, removing and
    // clearing pass null.
    void Heard(void* measure) { text += measure ? "M" : "0"; }
};

// Client pixel (easting - kEast, kNorth - northing); points north of kNorth + 1000 do not
// convert.
class GroundDCT : public DrawCoordTransformer::BaseDCT {
public:
    explicit GroundDCT(Platform::DeviceContext* canvas) : BaseDCT(canvas) {}
    bool Transform(const Coord& from, Coord& to) override {
        // Returns before writing, so the caller's target keeps its value. GK(2000, 80) is refused,
        // being 2000 m north of the corner.
        if (from.x > kNorth + 1000)
            return false;
        // The axes swap, and south runs down the image: GK(-20, 80) becomes pixel 80,20.
        to.x = from.y - kEast;
        to.y = kNorth - from.x;
        return true;
    }
};

// Sets the process locale for the life of the object.
class LocaleScope {
public:
    // With null, setlocale just reports the current name. It is copied into a string because the
    // next call may overwrite the returned buffer.
    explicit LocaleScope(const char* name) : previous_(std::setlocale(LC_ALL, nullptr)) {
        std::setlocale(LC_ALL, name);
        // Qt gets the German locale whatever name is given, so the two rounds of the frame test
        // differ in the C library's locale alone.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }
    ~LocaleScope() {
        std::setlocale(LC_ALL, previous_.c_str());
        QLocale::setDefault(QLocale::c());
    }

private:
    std::string previous_;
};

} // namespace

TEST(MeasureLineArea, LengthsAreaAndDispatches) {
    MeasureLineArea measure;
    DispatchLog log;
    // The dispatcher is given the log's address, so the log has to live as long as changes are
    // made.
    measure.changeDispatcher.Add(NotifyEvent::MethodOf<&DispatchLog::Heard>(), &log);
    // The steps build on one another. The points form a right triangle with legs of 100 m: the
    // closing segment is 141.42 m, the total 200 + 141.42 m and the area 100 * 100 / 2 = 5000. The
    // area is there from the third point on, before closing, while the closing segment counts in
    // the lengths just as long as the outline is closed.
    struct Step {
        const char* what;
        std::function<bool()> run;
        bool result;
        size_t points;
        bool closed;
        double last, total, area;
        const char* heard;
    } steps[] = {
        {"nothing to remove", [&] { return measure.RemoveLast(); }, false, 0, false, 0, 0, 0, ""},
        {"first point", [&] { return measure.AddPoint(GK(0, 0)); }, true, 1, false, 0, 0, 0, "M"},
        {"east", [&] { return measure.AddPoint(GK(0, 100)); }, true, 2, false, 100, 100, 0, "M"},
        {"north", [&] { return measure.AddPoint(GK(100, 100)); }, true, 3, false, 100, 200, 5000,
         "M"},
        {"close", [&] { return measure.CloseArea(); }, true, 3, true, 141.4213562, 341.4213562,
         5000, "M"},
        {"close again", [&] { return measure.CloseArea(); }, false, 3, true, 141.4213562,
         341.4213562, 5000, ""},
        {"no point added while closed", [&] { return measure.AddPoint(GK(50, 50)); }, false, 3,
         true, 141.4213562, 341.4213562, 5000, ""},
        {"removing reopens first", [&] { return measure.RemoveLast(); }, true, 3, false, 100, 200,
         5000, "0"},
        {"then takes the last point", [&] { return measure.RemoveLast(); }, true, 2, false, 100,
         100, 0, "0"},
        {"clear",
         [&] {
             measure.Clear();
             return true;
         },
         true, 0, false, 0, 0, 0, "0"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        log.text.clear();
        EXPECT_EQ(s.run(), s.result);
        EXPECT_EQ(measure.Points().size(), s.points);
        EXPECT_EQ(measure.IsClosed(), s.closed);
        EXPECT_NEAR(measure.LastSegment(), s.last, 1e-6);
        EXPECT_NEAR(measure.TotalLength(), s.total, 1e-6);
        EXPECT_NEAR(std::abs(measure.Area()), s.area, 1e-6);
        EXPECT_EQ(log.text, s.heard);
    }
    // Clockwise and anticlockwise outlines give the same area with opposite signs.
    for (const Coord& p : {GK(0, 0), GK(100, 0), GK(100, 100)})
        measure.AddPoint(p);
    const double area = measure.Area();
    // The same measure is used again; points left in it would join the second outline.
    measure.Clear();
    for (const Coord& p : {GK(0, 0), GK(0, 100), GK(100, 100)})
        measure.AddPoint(p);
    // North then east runs clockwise, east then north anticlockwise; both triangles measure 5000.
    EXPECT_DOUBLE_EQ(measure.Area(), -area);
}

TEST(MeasureFrame, TextsAndButtonsFollowTheMeasure) {
    for (const char* locale : {"C", "de_DE.UTF-8"}) {
        SCOPED_TRACE(locale);
        // Set before the frame exists, so its first texts are already made under this locale;
        // destroyed last in each round.
        LocaleScope scope(locale);
        MeasureLineArea measure;
        // Must come before the frame is constructed, which takes over the number of decimals at
        // that moment.
        SetMeasureDecimals(0);
        TMeasureFrame frame;
        // Children of a hidden widget report isVisible as false, so the visibility checks need a
        // shown frame.
        frame.show();
        EXPECT_EQ(frame.txtLastDist->text(), "0 m");
        EXPECT_EQ(frame.txtSumDist->text(), "0 m");
        frame.SetMeasure(&measure);

        // Closing needs three points, so the button is disabled with two or none. Once closed, the
        // button is hidden but stays enabled, the area appears and the delete button's text speaks
        // of the area.
        struct Step {
            const char* what;
            std::function<void()> run;
            const char* last;
            const char* sum;
            const char* area; // null: the area is hidden
            bool closeShown;
            bool closeEnabled;
            const char* deleteAll;
        } steps[] = {
            {"two points",
             [&] {
                 measure.AddPoint(GK(0, 0));
                 measure.AddPoint(GK(0, 100));
             },
             "100 m", "100 m", nullptr, true, false, "&Gesamtstrecke löschen"},
            {"three points", [&] { measure.AddPoint(GK(100, 100)); }, "100 m", "200 m", nullptr,
             true, true, "&Gesamtstrecke löschen"},
            {"closed by its button", [&] { QTest::mouseClick(frame.pshCloseArea, Qt::LeftButton); },
             "141 m", "341 m", "5.000 m²", false, true, "&Gesamtfläche löschen"},
            {"the last segment deleted reopens",
             [&] { QTest::mouseClick(frame.pshDeleteLast, Qt::LeftButton); }, "100 m", "200 m",
             nullptr, true, true, "&Gesamtstrecke löschen"},
            {"a long way",
             [&] {
                 // Removes the three points, so the two new ones give a single segment of 1234567
                 // m, long enough to show two grouping dots.
                 measure.Clear();
                 measure.AddPoint(GK(0, 0));
                 measure.AddPoint(GK(0, 1234567));
             },
             "1.234.567 m", "1.234.567 m", nullptr, true, false, "&Gesamtstrecke löschen"},
            {"all deleted", [&] { QTest::mouseClick(frame.pshDeleteAll, Qt::LeftButton); }, "0 m",
             "0 m", nullptr, true, false, "&Gesamtstrecke löschen"},
        };
        for (const Step& s : steps) {
            SCOPED_TRACE(s.what);
            s.run();
            EXPECT_EQ(frame.txtLastDist->text(), QString::fromUtf8(s.last));
            EXPECT_EQ(frame.txtSumDist->text(), QString::fromUtf8(s.sum));
            EXPECT_EQ(frame.txtArea->isVisible(), s.area != nullptr);
            EXPECT_EQ(frame.lblArea->isVisible(), s.area != nullptr);
            if (s.area) {
                EXPECT_EQ(frame.txtArea->text(), QString::fromUtf8(s.area));
            }
            EXPECT_EQ(frame.pshCloseArea->isVisible(), s.closeShown);
            EXPECT_EQ(frame.pshCloseArea->isEnabled(), s.closeEnabled);
            EXPECT_EQ(frame.pshDeleteAll->text(), QString::fromUtf8(s.deleteAll));
        }
    }
}

TEST(MeasureFrame, DecimalsDisplayOnlyFramesAndUnbinding) {
    MeasureLineArea measure;
    for (const Coord& p : {GK(0, 0), GK(0, 100), GK(100, 100)})
        measure.AddPoint(p);
    measure.CloseArea();
    SetMeasureDecimals(2);
    auto frame = std::make_unique<TMeasureFrame>();
    // Resetting right after the construction keeps the setting from other tests and shows that the
    // frame keeps its 2 decimals.
    SetMeasureDecimals(0);
    frame->show();
    frame->SetMeasure(&measure);
    EXPECT_EQ(frame->txtLastDist->text(), "141,42 m");
    EXPECT_EQ(frame->txtArea->text(), "5.000,00 m²");
    frame->HideButtons();
    // Reopening the outline would bring the close button back on a frame that has its buttons.
    measure.RemoveLast();
    EXPECT_FALSE(frame->pshCloseArea->isVisible()) << "a display-only frame stays without buttons";
    EXPECT_FALSE(frame->pshDeleteAll->isVisible());
    // Another measure, then none; a destroyed frame hears nothing more.
    MeasureLineArea other;
    frame->SetMeasure(&other);
    // If the frame still listened to the old measure, it would show 100 + 100 + 141.42 = 341,42 m.
    measure.AddPoint(GK(0, 0));
    EXPECT_EQ(frame->txtSumDist->text(), "0,00 m");
    frame.reset();
    // This change is sent after the frame is gone; it must have removed itself from the
    // dispatcher, or a dead object would be called.
    other.AddPoint(GK(0, 0));
    EXPECT_EQ(other.Points().size(), 1u);
}

TEST(MeasureLineArea, PaintingDrawsAllPointsOrNone) {
    // The pixels can be read off the points: GK(-20, 20), GK(-20, 80) and GK(-80, 80) become
    // 20,20, then 80,20, then 80,80. 50,50 lies on the closing diagonal, so it stays blank while
    // the line is open.
    struct Case {
        const char* what;
        std::vector<Coord> points;
        bool closed;
        std::vector<QPoint> on;
        std::vector<QPoint> off;
    } cases[] = {
        // A single point shows as a stroke to the pixel on its right.
        {"one point", {GK(-50, 50)}, false, {{50, 50}, {51, 50}}, {{54, 50}, {50, 54}}},
        {"an open line",
         {GK(-20, 20), GK(-20, 80), GK(-80, 80)},
         false,
         {{50, 20}, {80, 50}},
         {{50, 50}}},
        {"a closed polygon is hatched inside",
         {GK(-20, 20), GK(-20, 80), GK(-80, 80)},
         true,
         {{50, 20}, {80, 50}, {50, 50}},
         {{10, 90}}},
        {"one point that does not convert hides all",
         {GK(-20, 20), GK(2000, 80)},
         false,
         {},
         {{20, 20}, {21, 20}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MeasureLineArea measure;
        for (const Coord& p : c.points)
            measure.AddPoint(p);
        if (c.closed)
            measure.CloseArea();
        // An RGB32 image reports its pixels as opaque, so they compare equal to qRgb values.
        QImage image(100, 100, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            // Lives in a block of its own, so that it is finished with the image before the pixels
            // are read.
            Platform::ImageDeviceContext dc(image);
            GroundDCT transformer(&dc);
            measure.Paint(transformer);
        }
        const auto fuchsiaNear = [&](QPoint p) {
            // The search may reach over the edge of the image, hence the check with valid.
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    if (image.valid(p + QPoint(dx, dy)) &&
                        image.pixel(p + QPoint(dx, dy)) == qRgb(255, 0, 255))
                        return true;
            return false;
        };
        for (const QPoint& p : c.on)
            EXPECT_TRUE(fuchsiaNear(p)) << p.x() << "," << p.y();
        for (const QPoint& p : c.off)
            EXPECT_NE(image.pixel(p), qRgb(255, 0, 255)) << p.x() << "," << p.y();
    }
}

TEST(MeasureLineArea, GeographicPointsAgainstProjAndGeos) {
    // Across the boundary of zones 2 and 3 (7.5 degrees east): every point lands in the zone of
    // the first one.
    const std::vector<std::pair<double, double>> lonLat = {
        {7.40, 49.20}, {7.62, 49.21}, {7.55, 49.33}, {7.31, 49.28}};
    TestSupport::TempDir dir;
    // Zone 2 is requested for all four points, although 7.62 and 7.55 degrees lie in zone 3. The
    // pairs hold easting first, then northing.
    const auto reference = TestSupport::Cs2csGaussKrueger(dir.Path(), 2, lonLat);
    ASSERT_EQ(reference.size(), lonLat.size());

    // GEOS's length of each segment, and of the closed outline its area, through shapely.
    std::string coords;
    // Gives "(east,north)," for each point; Python accepts the comma after the last one.
    for (const auto& [east, north] : reference)
        coords +=
            "(" + Platform::FormatFixed(east, 6) + "," + Platform::FormatFixed(north, 6) + "),";
    // Prints the three open segments, the closing one and the area. The script is quoted for the
    // shell with single quotes, so it must not contain one itself.
    const auto text = TestSupport::RunCommand(
        "/usr/bin/python3 -c 'from shapely.geometry import LineString, Polygon\n"
        "p = [" +
        coords +
        "]\n"
        "for i in range(1, len(p)): print(LineString(p[i - 1:i + 1]).length)\n"
        "print(LineString([p[-1], p[0]]).length)\n"
        "print(Polygon(p).area)'");
    ASSERT_TRUE(text);
    std::vector<double> geos;
    for (const auto& numbers : TestSupport::NumberLines(*text))
        if (!numbers.empty())
            geos.push_back(numbers[0]);
    ASSERT_EQ(geos.size(), lonLat.size() + 1);

    MeasureLineArea measure;
    double total = 0;
    for (size_t i = 0; i < lonLat.size(); ++i) {
        SCOPED_TRACE(i);
        // A geographic coordinate has the longitude in x and the latitude in y; the stored
        // Gauss-Krueger point has the northing in x, which is why the comparisons below cross
        // over.
        ASSERT_TRUE(measure.AddPoint({VSK_KIND_BESSEL, 0, lonLat[i].first, lonLat[i].second}));
        const Coord& p = measure.Points().back();
        EXPECT_EQ(p.kind, VSK_KIND_GK);
        EXPECT_EQ(p.context, 2u);
        EXPECT_NEAR(p.y, reference[i].first, 0.001);
        EXPECT_NEAR(p.x, reference[i].second, 0.001);
        if (i > 0) {
            total += geos[i - 1];
            EXPECT_NEAR(measure.LastSegment(), geos[i - 1], 0.001);
            // The permitted error grows with the number of segments, as their errors add up.
            EXPECT_NEAR(measure.TotalLength(), total, 0.001 * double(i));
        }
    }
    measure.CloseArea();
    total += geos[lonLat.size() - 1];
    EXPECT_NEAR(measure.LastSegment(), geos[lonLat.size() - 1], 0.001);
    EXPECT_NEAR(measure.TotalLength(), total, 0.001 * double(lonLat.size()));
    // Moving the outline by 1 mm changes the area by about its perimeter times 0.001, which is the
    // tolerance here.
    EXPECT_NEAR(std::abs(measure.Area()), geos.back(), total * 0.001);

    // A first point of Gauss-Krueger keeps its zone; a point that does not convert is refused.
    MeasureLineArea zoned;
    EXPECT_TRUE(zoned.AddPoint(GK(0, 0)));
    EXPECT_EQ(zoned.Points().front().context, 3u);
    EXPECT_FALSE(zoned.AddPoint({VSK_KIND_CLIENTPIXEL, 0, 10, 10}));
    EXPECT_EQ(zoned.Points().size(), 1u);
}

namespace {

// The line editor with its changes counted.
struct CountingEditor : UD2Function::EditElement {
    int changes = 0;
    void Changed() override { ++changes; }
};

std::unique_ptr<LineArea> Element(const char* name, int points, bool visible = true) {
    auto element = std::make_unique<LineArea>();
    element->SetName(name);
    element->SetVisible(visible);
    for (int i = 0; i < points; ++i)
        element->AppendPoint(GK(i * 10, 0));
    return element;
}

} // namespace

TEST(EditElement, FinishKeepsTheElementInItsTargetOrCommitsItIntoItsSource) {
    UD2Tree::Folder folder;
    folder.SetName("F");
    // release hands the node over to the tree, so no unique pointer deletes it while the folder
    // holds it.
    auto* first = Element("erstes", 1).release();
    first->AddToFolder(&folder);
    auto* source = Element("Quelle", 2).release();
    source->InsertAfter(first);

    // The children's names, first to last.
    const auto children = [&] {
        std::string names;
        for (UD2Tree::Node* n = folder.FirstChild(); n; n = n->Next())
            names += n->GetName() + " ";
        return names;
    };
    // Kept elements stay in the folder for later rows, so the tree column grows. A folder as
    // target takes the element as first child, a node takes it right behind itself. Without a
    // target the source takes over points and visible flag; the 4 points in the last row come from
    // that commit.
    struct Case {
        const char* what;
        UD2Tree::Node* target;
        bool withSource;
        bool keep;
        bool copyVisible;
        const char* tree;
        size_t sourcePoints;
        bool sourceVisible;
    } cases[] = {
        {"kept into a folder: its first child", &folder, false, true, true, "neu erstes Quelle ", 2,
         true},
        {"kept after a node", first, false, true, true, "neu erstes neu Quelle ", 2, true},
        {"kept into its source", nullptr, true, true, false, "neu erstes neu Quelle ", 4, false},
        {"dropped: the source gets the copy's visible flag back", &folder, true, false, true,
         "neu erstes neu Quelle ", 4, true},
    };
    CountingEditor editor;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An edited copy of the source carries its name; it has four points.
        editor.SetElement(Element(c.withSource ? "Quelle" : "neu", 4, c.copyVisible), c.target,
                          c.withSource ? source : nullptr);
        editor.Finish(c.keep);
        EXPECT_EQ(editor.Element(), nullptr);
        EXPECT_EQ(children(), c.tree);
        EXPECT_EQ(source->PointCount(), c.sourcePoints);
        EXPECT_EQ(source->GetVisible(), c.sourceVisible);
    }
    // A new element finishes the one before without keeping it.
    editor.SetElement(Element("a", 1), &folder);
    // Starting "b" drops "a", which is why "a" is missing from the list below.
    editor.SetElement(Element("b", 1), &folder);
    editor.Finish(true);
    EXPECT_EQ(children(), "b neu erstes neu Quelle ");
    // Neither setting nor finishing an element counts as a change.
    EXPECT_EQ(editor.changes, 0);
}
