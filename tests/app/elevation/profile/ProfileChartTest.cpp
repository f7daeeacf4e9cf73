// The height-profile chart on fixture height maps: height range and tick step, distance units
// and labels, slope labels, the statistics, the explanation below two points, guide lines, the
// mended faults (heights above 3,276 m, a 4.1 % slope, a path of no length), and chart points
// of the path's points on the plotted line of an image.
//
// Texts and lines are read from a paint device that records what the chart draws through the
// real device context.

#include "elevation/profile/ProfileChart.h"

#include "ElevationTestSupport.h"
#include "QtPrinters.h"

#include "platform/DeviceContext.h"

#include <QPaintEngine>
#include <QPainter>
#include <QTextItem>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kNorth = 5500000;
constexpr double kEast = 3500000;

// The Gauss-Krueger point of a grid pixel of the fixture maps (rows run south).
Coord GridPoint(double x, double y) {
    return Coord{VSK_KIND_GK, 3, kNorth - y * ElevationTest::kCell,
                 kEast + x * ElevationTest::kCell};
}

// Records the texts and lines a painter draws, in device pixels.
class RecordingEngine : public QPaintEngine {
public:
    struct Text {
        QString text;
        QPointF baseline;
        double width;
    };
    struct Line {
        QLineF line;
        Qt::PenStyle style;
    };
    std::vector<Text> texts;
    std::vector<Line> lines;

    RecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState& state) override {
        if (state.state() & QPaintEngine::DirtyPen)
            style_ = state.pen().style();
    }
    void drawTextItem(const QPointF& p, const QTextItem& item) override {
        texts.push_back({item.text(), painter()->transform().map(p), item.width()});
    }
    void drawLines(const QLineF* l, int count) override {
        for (int i = 0; i < count; ++i)
            lines.push_back({painter()->transform().map(l[i]), style_});
    }
    void drawLines(const QLine* l, int count) override {
        for (int i = 0; i < count; ++i)
            lines.push_back({painter()->transform().map(QLineF(l[i])), style_});
    }
    void drawPath(const QPainterPath&) override {}
    void drawRects(const QRectF*, int) override {}
    void drawRects(const QRect*, int) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawPolygon(const QPoint*, int, PolygonDrawMode) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {
    }
    Type type() const override { return QPaintEngine::User; }

private:
    Qt::PenStyle style_ = Qt::SolidLine;
};

class RecordingDevice : public QPaintDevice {
public:
    explicit RecordingDevice(QSize size) : size_(size) {}
    ~RecordingDevice() override = default;
    QPaintEngine* paintEngine() const override { return &engine; }
    int metric(PaintDeviceMetric metric) const override {
        switch (metric) {
        case PdmWidth:
            return size_.width();
        case PdmHeight:
            return size_.height();
        case PdmWidthMM:
            return size_.width() * 254 / 960;
        case PdmHeightMM:
            return size_.height() * 254 / 960;
        case PdmNumColors:
            return 0;
        case PdmDepth:
            return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        }
        return 0;
    }

    mutable RecordingEngine engine;

private:
    QSize size_;
};

class RecordingContext : public Platform::DeviceContext {
public:
    explicit RecordingContext(RecordingDevice& device) : DeviceContext(&device) {}
    ~RecordingContext() override { End(); }
    Kind GetKind() const override { return Kind::Image; }
    Platform::DeviceCaps Caps() const override { return {}; }
};

// What one drawing of a chart recorded.
struct Drawn {
    std::vector<RecordingEngine::Text> texts;
    std::vector<RecordingEngine::Line> lines;
    DHM_DrawnProfileData data;

    bool Has(const QString& text) const {
        return std::any_of(texts.begin(), texts.end(),
                           [&](const RecordingEngine::Text& t) { return t.text == text; });
    }
    // The texts below the plot, left to right: the distance labels and the unit.
    QStringList Below() const {
        std::vector<RecordingEngine::Text> below;
        for (const auto& t : texts)
            if (t.baseline.y() > data.chart.bottom && t.baseline.y() < data.chart.bottom + 40 &&
                t.baseline.x() + t.width >= data.chart.left)
                below.push_back(t);
        std::sort(below.begin(), below.end(),
                  [](const auto& a, const auto& b) { return a.baseline.x() < b.baseline.x(); });
        QStringList list;
        for (const auto& t : below)
            list << t.text;
        return list;
    }
    // The texts left of the plot, top to bottom: the height labels.
    QStringList Left() const {
        std::vector<RecordingEngine::Text> left;
        for (const auto& t : texts)
            if (t.baseline.x() + t.width < data.chart.left && t.baseline.y() > data.chart.top - 12)
                left.push_back(t);
        std::sort(left.begin(), left.end(),
                  [](const auto& a, const auto& b) { return a.baseline.y() < b.baseline.y(); });
        QStringList list;
        for (const auto& t : left)
            list << t.text;
        return list;
    }
};

// The font size whose "X" is `height` pixels high.
int PixelSizeForHeight(int height) {
    for (int size = 6; size < 40; ++size) {
        Platform::FontSpec font;
        font.pixelHeight = size;
        QImage probe(1, 1, QImage::Format_RGB32);
        Platform::ImageDeviceContext dc(probe);
        dc.SetFont(font);
        if (dc.TextExtent("X").height() == height)
            return size;
    }
    ADD_FAILURE() << "no font size gives " << height << " pixels";
    return 13;
}

Drawn Draw(const DHM_Path& path, QSize size, int fontSize = 13) {
    RecordingDevice device(size);
    Drawn drawn;
    {
        RecordingContext dc(device);
        Platform::FontSpec font;
        font.pixelHeight = fontSize;
        dc.SetFont(font);
        DrawHeightProfile(path, dc, RECT{0, 0, size.width(), size.height()}, drawn.data);
    }
    drawn.texts = device.engine.texts;
    drawn.lines = device.engine.lines;
    return drawn;
}

DHM_Path PathOf(const std::vector<Coord>& points, DWORD flags = 0) {
    DHM_Path path;
    for (const Coord& p : points)
        EXPECT_TRUE(path.AddPoint(p));
    path.SetFlags(flags);
    return path;
}

class ProfileChart : public ElevationTest::SlotTest {
protected:
    // A height map in slot 3 of `width` x 2 pixels whose columns hold the heights given.
    void Heights(int width, std::function<int(int x)> value) {
        ElevationTest::Grid grid;
        grid.north = kNorth;
        grid.east = kEast;
        grid.width = width;
        grid.height = 2;
        grid.value = [value](int x, int) { return value(x); };
        SetDHMMapSlot(3, Open(grid));
    }
};

} // namespace

TEST_F(ProfileChart, HeightRangeAndTickStep) {
    struct Case {
        const char* what;
        int low, high;       // decimetres at the two points
        int plotHeight;      // pixels
        int characterHeight; // pixels of "X"
        QStringList labels;  // the height labels, top to bottom
        int32_t min, max;
    } cases[] = {
        {"182 m to 377 m on 100 pixels",
         1820,
         3770,
         100,
         13,
         {"380", "330", "280", "230", "180"},
         1800,
         3800},
        // Above 3,276 m the range rounds up beyond 16 bits.
        {"3,275 m", 32700, 32750, 100, 13, {"3280", "3270"}, 32700, 32800},
        // So does a step of 500 x 100 decimetres on a short plot.
        {"0 m to 3,275 m on a low plot", 10, 32750, 20, 13, {"3280", "0"}, 0, 32800},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Heights(10, [&](int x) { return x < 5 ? c.low : c.high; });
        const DHM_Path path = PathOf({GridPoint(0, 0), GridPoint(9, 0)});
        const int fontSize = PixelSizeForHeight(c.characterHeight);
        // The plot is the rectangle less 3 character heights above and 2 below.
        const Drawn drawn = Draw(path, {400, c.plotHeight + 5 * c.characterHeight}, fontSize);
        EXPECT_EQ(drawn.data.chart.bottom - drawn.data.chart.top, c.plotHeight);
        EXPECT_EQ(drawn.data.minHeight, c.min);
        EXPECT_EQ(drawn.data.maxHeight, c.max);
        EXPECT_EQ(drawn.Left(), c.labels);
    }
}

TEST_F(ProfileChart, PresetRangesAndAPathWithoutHeights) {
    // No height map: the axes only, from 0 m to 10 m.
    const DHM_Path path = PathOf({GridPoint(0, 0), GridPoint(20, 0)});
    Drawn drawn = Draw(path, {400, 200});
    EXPECT_EQ(drawn.Left(), (QStringList{"10", "0"}));
    EXPECT_EQ(drawn.data.minHeight, 0);
    EXPECT_EQ(drawn.data.maxHeight, 100);

    // A range set in the record is kept; an unset end receives the computed one.
    const auto preset = [&](int32_t min, int32_t max) {
        RecordingDevice device({400, 200});
        Drawn result;
        result.data.minHeight = min;
        result.data.maxHeight = max;
        {
            RecordingContext dc(device);
            DrawHeightProfile(path, dc, RECT{0, 0, 400, 200}, result.data);
        }
        result.texts = device.engine.texts;
        return result;
    };
    drawn = preset(0, 1000);
    EXPECT_EQ(drawn.Left().front(), "100");
    EXPECT_EQ(drawn.Left().back(), "0");
    drawn = preset(0, DHM_DrawnProfileData::kNotSet);
    EXPECT_EQ(drawn.data.maxHeight, 100);
    EXPECT_EQ(drawn.Left(), (QStringList{"10", "0"}));
}

TEST_F(ProfileChart, DistanceUnitsAndLabels) {
    struct Case {
        const char* what;
        double metres;
        QString end;
        QString unit;
    } cases[] = {
        {"999 m", 999, "999", " m"},       {"1000 m", 1000, "1,00", " km"},
        {"12.5 km", 12500, "12,5", " km"}, {"50 m", 50, "50,0", " m"},
        {"5 m", 5, "5,00", " m"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const DHM_Path path = PathOf({GridPoint(0, 0), {VSK_KIND_GK, 3, kNorth, kEast + c.metres}});
        const Drawn drawn = Draw(path, {600, 200});
        const QStringList below = drawn.Below();
        ASSERT_GE(below.size(), 3);
        EXPECT_EQ(below.front(), "0");
        EXPECT_EQ(below[below.size() - 2], c.end);
        EXPECT_EQ(below.back(), c.unit);
        EXPECT_NEAR(drawn.data.endDistance, c.metres, 0.01);
    }
    // Between the ends, ticks at whole kilometres that leave room for the end labels.
    const DHM_Path path = PathOf({GridPoint(0, 0), {VSK_KIND_GK, 3, kNorth, kEast + 12500}});
    const QStringList below = Draw(path, {600, 200}).Below();
    EXPECT_TRUE(below.contains("5")) << below.join(' ').toStdString();
    EXPECT_TRUE(below.contains("11"));
    for (const QString& label : below)
        EXPECT_FALSE(label.contains('.')) << label.toStdString();
}

TEST_F(ProfileChart, SlopeLabelsAndStatistics) {
    // 1000 m east, 41 m up: a slope of 4.1 %.
    Heights(26, [](int x) { return 2000 + x * 410 / 25; });
    const Coord a = GridPoint(0, 0), b = GridPoint(25, 0);
    Drawn drawn = Draw(PathOf({a, b}, kDHMSlopeLabels | kDHMStatistics), {600, 250});
    EXPECT_TRUE(drawn.Has("4%"));
    EXPECT_FALSE(drawn.Has("5%"));
    EXPECT_TRUE(drawn.Has("Anstieg: 41 m auf 1,00 km"));
    EXPECT_TRUE(drawn.Has("Abstieg: 0 m auf 0,00 km"));

    // Downhill the same; slope labels give way to the samples between the points.
    drawn = Draw(PathOf({b, a}, kDHMSlopeLabels | kDHMStatistics), {600, 250});
    EXPECT_TRUE(drawn.Has("4%"));
    EXPECT_TRUE(drawn.Has("Abstieg: 41 m auf 1,00 km"));
    drawn = Draw(PathOf({a, b}, kDHMSlopeLabels | kDHMIntermediateSteps), {600, 250});
    EXPECT_FALSE(drawn.Has("4%"));
    EXPECT_FALSE(drawn.Has("Anstieg: 41 m auf 1,00 km"));
}

TEST_F(ProfileChart, GuideLinesMarkEveryStep) {
    Heights(10, [](int x) { return x < 5 ? 1820 : 3770; });
    const DHM_Path path = PathOf({GridPoint(0, 0), GridPoint(9, 0)}, kDHMGuideLines);
    const Drawn drawn = Draw(path, {400, 100 + 5 * 13}, PixelSizeForHeight(13));
    std::vector<double> rows;
    for (const auto& l : drawn.lines)
        if (l.style == Qt::DotLine && l.line.x1() == drawn.data.chart.left &&
            l.line.x2() == drawn.data.chart.right)
            rows.push_back(l.line.y1());
    // 50 m steps from 180 m: 230, 280, 330 and the top at 380 m.
    const RECT& p = drawn.data.chart;
    EXPECT_EQ(rows, (std::vector<double>{double(p.bottom - 25), double(p.bottom - 50),
                                         double(p.bottom - 75), double(p.top)}));
}

TEST_F(ProfileChart, FewerThanTwoPointsExplainAndTinyRectanglesStayEmpty) {
    const Drawn drawn = Draw(PathOf({GridPoint(0, 0)}), {400, 200});
    // The blank second line may leave no trace.
    std::vector<RecordingEngine::Text> lines;
    for (const auto& t : drawn.texts)
        if (!t.text.trimmed().isEmpty())
            lines.push_back(t);
    ASSERT_EQ(lines.size(), 3u);
    const QStringList expected{"Keine Anzeige möglich.", "Zum Erfassen der Stützpunkte",
                               "klicken Sie bitte in die Karte."};
    double previous = 0;
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(lines[i].text, expected[int(i)]);
        EXPECT_NEAR(lines[i].baseline.x() + lines[i].width / 2, 200, 1);
        EXPECT_GT(lines[i].baseline.y(), previous);
        previous = lines[i].baseline.y();
    }
    // The block of four lines is centred vertically.
    EXPECT_NEAR(lines[0].baseline.y() + lines[2].baseline.y(), 200, 20);

    const Drawn tiny = Draw(PathOf({GridPoint(0, 0), GridPoint(5, 0)}), {60, 60});
    EXPECT_TRUE(tiny.texts.empty());
    EXPECT_TRUE(tiny.lines.empty());
}

TEST_F(ProfileChart, APathOfNoLengthHasNoPlaceOnTheAxis) {
    Heights(10, [](int) { return 2500; });
    const DHM_Path path = PathOf({GridPoint(3, 0), GridPoint(3, 0)});
    const Drawn drawn = Draw(path, {400, 200});
    EXPECT_EQ(drawn.Below(), (QStringList{"0", "0,00", " m"}));
    EXPECT_FALSE(DHMChartPoint(drawn.data, 0, GridPoint(3, 0)).has_value());
}

TEST_F(ProfileChart, ChartPointsLieOnThePlottedLine) {
    // Hills and valleys over 60 cells, level at both ends (where the axes cover the line's first
    // and last pixels); heights that never sit on the range's ends.
    Heights(64, [](int x) {
        return 4013 + int(900 * std::sin(std::clamp(x, 3, 58) * 0.21)) + 7 * (x % 5 == 2);
    });
    const std::vector<Coord> points{GridPoint(0.5, 0.3), GridPoint(12.2, 0.7), GridPoint(25.9, 0.1),
                                    GridPoint(40.4, 0.9), GridPoint(61.3, 0.5)};
    for (const DWORD flags : {DWORD(kDHMBilinear), DWORD(kDHMBilinear | kDHMIntermediateSteps)}) {
        SCOPED_TRACE(flags);
        DHM_Path path = PathOf(points, flags);
        path.SetPenColor(0x0000FF);
        QImage image(700, 230, QImage::Format_RGB32);
        image.fill(Qt::white);
        DHM_DrawnProfileData data;
        {
            Platform::ImageDeviceContext dc(image);
            DrawHeightProfile(path, dc, RECT{0, 0, 700, 230}, data);
        }
        for (const DHM_Point& p : path.Points()) {
            SCOPED_TRACE(p.distance);
            Coord geographic{VSK_KIND_BESSEL, 0, p.x, p.y};
            Coord gk{VSK_KIND_GK, 0, 0, 0};
            ASSERT_TRUE(VSK_TransformCoords(&geographic, &gk));
            const std::optional<QPoint> at = DHMChartPoint(data, p.distance, gk);
            ASSERT_TRUE(at.has_value());
            int red = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    red += image.valid(*at + QPoint(dx, dy)) &&
                           image.pixel(*at + QPoint(dx, dy)) == qRgb(255, 0, 0);
            EXPECT_GT(red, 0) << at->x() << "," << at->y();
        }
        // Beyond the end there is no chart point.
        Coord last{VSK_KIND_GK, 0, 0, 0};
        EXPECT_FALSE(DHMChartPoint(data, data.endDistance + 1, last).has_value());
    }
}
