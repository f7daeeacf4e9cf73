// Printing a map window's map to a PDF at 600 dpi, read back with poppler's tools.

#include "EngineTestSupport.h"
#include "MapWindow.h"
#include "PrintDC.h"
#include "PrintJob.h"

#include "AnsweringPromptService.h"

#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cmath>
#include <functional>

using namespace EngineTest;
using TestSupport::RunCommand;
using TestSupport::TempDir;

namespace {

constexpr double kDpi = 600;
constexpr double kMmPerPixel = 25.4 / kDpi;
// A6 (297 x 420 points) at 600 dpi.
constexpr int kPageWidth = 2475;
constexpr int kPageHeight = 3500;

// The fixture maps: 256 x 256 pixels in tiles of 64 (zooms in steps of 1/64), grey with a red
// and a blue marker pixel 100 pixels apart on one row; 10 m a pixel where georeferenced.
constexpr int kMapSize = 256;
constexpr QPoint kRed(78, 128);
constexpr QPoint kBlue(178, 128);
constexpr double kZoomStep = 1.0 / 64;
constexpr uint32_t kGrey = 0xC0C0C0;
// A square view fitted to the page's width: device pixels a map pixel.
const double kFitZoom = std::round(double(kPageWidth) / kMapSize / kZoomStep) * kZoomStep;
const int kFitSide = int(std::lround(kFitZoom * kMapSize));

std::string SaveMap(const TempDir& dir, const char* name, uint16_t georefType,
                    std::array<double, 4> georef) {
    VskFixture::MapSpec spec;
    spec.tileWidth = 64;
    spec.tileHeight = 64;
    spec.image.width = kMapSize;
    spec.image.height = kMapSize;
    spec.image.bitCount = 24;
    spec.image.pixels.assign(size_t(kMapSize * kMapSize), kGrey);
    spec.image.pixels[size_t(kRed.y() * kMapSize + kRed.x())] = 0xFF0000;
    spec.image.pixels[size_t(kBlue.y() * kMapSize + kBlue.x())] = 0x0000FF;
    spec.georefType = georefType;
    spec.georef = georef;
    return Save(dir, VskFixture::Write(spec).bytes, name);
}

// Gauss-Krueger zone 3 on the central meridian.
constexpr std::array<double, 4> kGk{3499000, 3499000 + 10.0 * kMapSize, 5550000,
                                    5550000 - 10.0 * kMapSize};

// The geographic map covering what the Gauss-Krueger map covers, corner to corner.
std::array<double, 4> GeographicTwin(VSK_MapHandle gk) {
    Coord topLeft{VSK_KIND_BESSEL, 0, 0, 0};
    Coord bottomRight{VSK_KIND_BESSEL, 0, 0, 0};
    const DWORD pixel = VSK_KIND_MAPPIXEL | VSK_KIND_FLAG_FRACTIONS | VSK_KIND_FLAG_NOCLAMP;
    const Coord a{pixel, gk, 0, 0};
    const Coord b{pixel, gk, kMapSize, kMapSize};
    EXPECT_TRUE(VSK_TransformCoords(&a, &topLeft));
    EXPECT_TRUE(VSK_TransformCoords(&b, &bottomRight));
    return {topLeft.x, bottomRight.x, topLeft.y, bottomRight.y};
}

// A map window showing a map from a scroll origin.
class FakeWindow : public Engine::PrintedWindow {
public:
    VSK_MapHandle map = 0;
    QSize client{kMapSize, kMapSize};
    QPoint scrollOrigin;
    std::function<void(HDC)> onPaint;
    int paints = 0;

    VSK_MapHandle Map() const override { return map; }
    QSize ClientSize() const override { return client; }
    QPoint Position(unsigned anchor) const override {
        return scrollOrigin + QPoint(anchor & kCentreX ? client.width() / 2 : 0,
                                     anchor & kCentreY ? client.height() / 2 : 0);
    }
    void PaintHost(HDC dc) override {
        ++paints;
        if (onPaint)
            onPaint(dc);
    }
};

// Answers the print dialog with an A6 page without margins, printed to a PDF at 600 dpi.
class PdfPrompts : public AnsweringPromptService {
public:
    std::filesystem::path pdf;
    QString docName;

    bool Print(QPrinter& printer) override {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(pdf.string()));
        printer.setResolution(int(kDpi));
        printer.setPageSize(QPageSize(QPageSize::A6));
        printer.setPageOrientation(QPageLayout::Portrait);
        printer.setFullPage(true);
        printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
        docName = printer.docName();
        return AnsweringPromptService::Print(printer);
    }
};

class Printing : public testing::Test {
protected:
    TempDir dir;
    PdfPrompts prompts;
    FakeWindow window;

    Printing() { prompts.pdf = dir.Path() / "page.pdf"; }

    bool Print(double scale, DWORD flags = 0, const char* text = nullptr,
               Engine::BandSource* bands = nullptr) {
        prompts.printAnswers.push_back(true);
        const PrintParams params{0, 0, flags, text, scale, 0, 0};
        Engine::PrintJob job(params, &window);
        return job.Run(bands);
    }

    // The page as poppler renders it at 600 dpi.
    QImage Rendered() const {
        const auto base = dir.Path() / "page";
        EXPECT_TRUE(RunCommand("pdftoppm -r 600 -singlefile '" + prompts.pdf.string() + "' '" +
                               base.string() + "'"));
        QImage image(QString::fromStdString(base.string() + ".ppm"));
        EXPECT_EQ(image.size(), QSize(kPageWidth, kPageHeight));
        return image;
    }

    // The page's text as poppler reads it.
    QString Text(const char* options = "") const {
        const auto text =
            RunCommand(std::string("pdftotext ") + options + " '" + prompts.pdf.string() + "' -");
        EXPECT_TRUE(text);
        return QString::fromStdString(text.value_or(""));
    }
};

// The centre of the pixels that pass the test.
std::optional<QPointF> Centre(const QImage& image, const std::function<bool(QRgb)>& test) {
    double x = 0, y = 0;
    int count = 0;
    for (int row = 0; row < image.height(); ++row) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(row));
        for (int column = 0; column < image.width(); ++column) {
            if (test(line[column])) {
                x += column;
                y += row;
                ++count;
            }
        }
    }
    if (count == 0)
        return std::nullopt;
    return QPointF(x / count, y / count);
}

bool IsRed(QRgb c) {
    return qRed(c) > 200 && qGreen(c) < 80 && qBlue(c) < 80;
}
bool IsBlue(QRgb c) {
    return qBlue(c) > 200 && qRed(c) < 80 && qGreen(c) < 80;
}

// The printed distance of the markers, in device pixels.
double MarkerDistance(const QImage& page) {
    const auto red = Centre(page, IsRed);
    const auto blue = Centre(page, IsBlue);
    EXPECT_TRUE(red && blue);
    if (!red || !blue)
        return 0;
    EXPECT_NEAR(red->y(), blue->y(), 1);
    return QLineF(*red, *blue).length();
}

// The columns of the row from the first to the last that is not white paper.
std::pair<int, int> PrintedColumns(const QImage& page, int row) {
    int first = -1, last = -1;
    for (int x = 0; x < page.width(); ++x) {
        if (page.pixel(x, row) != qRgb(255, 255, 255)) {
            if (first < 0)
                first = x;
            last = x;
        }
    }
    return {first, last};
}

// The denominator of "Maßstab 1:n" in the page's text; 0 without one.
long PrintedDenominator(const QString& text) {
    const auto match = QRegularExpression(QStringLiteral("Maßstab 1:(\\d+)")).match(text);
    return match.hasMatch() ? match.captured(1).toLong() : 0;
}

} // namespace

TEST_F(Printing, AtAScaleGroundDistancesPrintToScale) {
    OpenMap gk(SaveMap(dir, "gk.vsk", 1, kGk));
    ASSERT_TRUE(gk);
    OpenMap geographic(SaveMap(dir, "geo.vsk", 2, GeographicTwin(*gk)));
    ASSERT_TRUE(geographic);

    // The markers lie 1,000 m apart: 40.0 mm at 1:25,000. The window's zoom does not matter.
    const double expected = 40.0 / kMmPerPixel;
    const double tolerance = 1 + 100 * kZoomStep / 2;
    for (const double zoom : {1.0, 0.5}) {
        for (const VSK_MapHandle map : {*gk, *geographic}) {
            SCOPED_TRACE(testing::Message() << "map " << map << " at zoom " << zoom);
            double used = zoom;
            ASSERT_TRUE(VSK_SetZoomFactor(map, &used));
            window.map = map;
            window.client = QSize(int(kMapSize * zoom), int(kMapSize * zoom));
            ASSERT_TRUE(Print(25000));
            EXPECT_EQ(prompts.docName, QStringLiteral("Karte"));
            // The geographic map's markers lie 1,000 m apart within 0.1 %.
            EXPECT_NEAR(MarkerDistance(Rendered()), expected,
                        tolerance + (map == *geographic ? expected * 0.001 : 0));
            EXPECT_EQ(PrintedDenominator(Text()), 25000);
            // The print zoomed a copy, not the window's map.
            double after = 0;
            ASSERT_TRUE(VSK_GetZoomFactor(map, &after));
            EXPECT_EQ(after, used);
        }
    }
    EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(Printing, FittedTheViewFillsThePageAndPrintsItsMeasuredScale) {
    OpenMap gk(SaveMap(dir, "gk.vsk", 1, kGk));
    ASSERT_TRUE(gk);
    OpenMap geographic(SaveMap(dir, "geo.vsk", 2, GeographicTwin(*gk)));
    ASSERT_TRUE(geographic);

    long gkDenominator = 0;
    for (const VSK_MapHandle map : {*gk, *geographic}) {
        SCOPED_TRACE(map == *gk ? "Gauss-Krueger" : "geographic");
        window.map = map;
        ASSERT_TRUE(Print(0));
        const QImage page = Rendered();
        // A square view on a portrait page takes the page's width.
        EXPECT_EQ(PrintedColumns(page, kPageHeight / 4), std::make_pair(0, kPageWidth - 1));
        EXPECT_EQ(page.pixel(kPageWidth / 2, kPageHeight - 10), qRgb(255, 255, 255));

        const double printedMm = MarkerDistance(page) * kMmPerPixel;
        const double measured = 1000e3 / printedMm;
        const long denominator = PrintedDenominator(Text());
        EXPECT_NEAR(denominator, measured, measured * 0.01);
        // The geographic map prints the scale of its Gauss-Krueger twin.
        if (map == *gk)
            gkDenominator = denominator;
        else
            EXPECT_NEAR(denominator, gkDenominator, gkDenominator * 0.002);
    }
}

TEST_F(Printing, PageTextAndScaleBarLabelsAreReadable) {
    OpenMap gk(SaveMap(dir, "gk.vsk", 1, kGk));
    ASSERT_TRUE(gk);
    window.map = *gk;
    ASSERT_TRUE(Print(25000, VSK_PRINT_SCALEBAR, "Erste Zeile\r\nZweite Zeile mit \xE4"));

    // The last page-text line shares its height with the bar's labels, so the words are read
    // one by one.
    const QString text = Text();
    for (const char* expected : {"Erste", "Zweite", "Zeile", "mit", "ä", "Maßstab", "1:25000"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected)))
            << expected << " in " << text.toStdString();
    // The bar replaces the scale line.
    EXPECT_EQ(PrintedDenominator(text), 0);

    // The first two labels k and 2k lie one step apart, and a step is k in the unit at 1:25,000.
    const QRegularExpression word(QStringLiteral(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="[\d.]+">([^<]*)</word>)re"));
    const std::map<QString, double> units{
        {"mm", 1e-3}, {"cm", 1e-2}, {"m", 1}, {"km", 1e3}, {"tkm", 1e6}};
    double unitTop = -1;
    double perUnit = 0;
    std::vector<std::pair<double, long>> labels; // centre in points, value
    std::vector<std::tuple<double, double, QString>> words;
    for (const auto& m : word.globalMatch(Text("-bbox"))) {
        const double centre = (m.captured(1).toDouble() + m.captured(3).toDouble()) / 2;
        words.emplace_back(m.captured(2).toDouble(), centre, m.captured(4));
        if (const auto unit = units.find(m.captured(4)); unit != units.end()) {
            unitTop = m.captured(2).toDouble();
            perUnit = unit->second;
        }
    }
    ASSERT_GE(unitTop, 0) << "no unit";
    for (const auto& [top, centre, label] : words) {
        bool number = false;
        const long value = label.toLong(&number);
        if (number && std::abs(top - unitTop) < 1)
            labels.emplace_back(centre, value);
    }
    ASSERT_GE(labels.size(), 2u);
    std::sort(labels.begin(), labels.end());
    const long step = labels[0].second;
    EXPECT_EQ(labels[1].second, 2 * step);
    const double stepMm = (labels[1].first - labels[0].first) * 25.4 / 72;
    EXPECT_NEAR(stepMm * 25000 / 1000, step * perUnit, step * perUnit * 0.02);
}

TEST_F(Printing, EveryBandThatMeetsTheMapIsDrawnByTheHostOnThePrintDC) {
    OpenMap gk(SaveMap(dir, "gk.vsk", 1, kGk));
    ASSERT_TRUE(gk);
    window.map = *gk;
    // A wide view: the map takes the page's width and half of that in height.
    window.client = QSize(kMapSize, kMapSize / 2);

    class Stripes : public Engine::BandSource {
    public:
        int next = 0;
        bool failAfterFirst = false;
        std::optional<QRect> NextBand() override {
            if (failAfterFirst && next > 0)
                return std::nullopt;
            const QRect band(0, next, kPageWidth, 1000);
            next += 1000;
            return next <= 4000 ? band : QRect();
        }
    };

    std::vector<QRect> clips;
    std::vector<std::optional<RECT>> areas;
    HDC printDc = nullptr;
    window.onPaint = [&](HDC dc) {
        EXPECT_TRUE(VSK_IsPrintDC(dc));
        printDc = dc;
        clips.push_back(dc->ClipBox());
        areas.push_back(Engine::PrintedMapArea(dc));
    };
    Stripes stripes;
    ASSERT_TRUE(Print(0, 0, nullptr, &stripes));
    // The device clips to the page as well.
    EXPECT_EQ(clips, (std::vector<QRect>{QRect(0, 0, kPageWidth, 1000),
                                         QRect(0, 1000, kPageWidth, kFitSide / 2 - 1000)}));
    for (const auto& area : areas) {
        ASSERT_TRUE(area);
        EXPECT_EQ(area->right, kFitSide);
        EXPECT_EQ(area->bottom, kFitSide / 2);
    }
    EXPECT_FALSE(VSK_IsPrintDC(printDc));

    // A band that fails aborts the print.
    window.paints = 0;
    Stripes failing;
    failing.failAfterFirst = true;
    EXPECT_FALSE(Print(0, 0, nullptr, &failing));
    EXPECT_EQ(window.paints, 1);
    EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(Printing, AMapWithoutGeoreferencePrintsFittedWithoutAScale) {
    OpenMap plain(SaveMap(dir, "plain.vsk", 0, {}));
    ASSERT_TRUE(plain);
    window.map = *plain;
    for (const DWORD flags : {0u, VSK_PRINT_SCALEBAR}) {
        SCOPED_TRACE(flags);
        ASSERT_TRUE(Print(25000, flags, "Seitentext"));
        const QImage page = Rendered();
        EXPECT_EQ(PrintedColumns(page, kPageHeight / 4), std::make_pair(0, kPageWidth - 1));
        // The reader may put a picture one device pixel off where its position in points does
        // not convert back to a whole pixel, so a marker may move by one pixel besides the
        // rounding of the zoom.
        EXPECT_NEAR(MarkerDistance(page), 100 * kFitZoom, 2);
        const QString text = Text();
        EXPECT_TRUE(text.contains(QStringLiteral("Seitentext")));
        EXPECT_FALSE(text.contains(QStringLiteral("Maßstab"))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("1:"))) << text.toStdString();
    }
}

TEST_F(Printing, NoMapNoDialogNoPrinter) {
    OpenMap gk(SaveMap(dir, "gk.vsk", 1, kGk));
    ASSERT_TRUE(gk);
    const auto expectOneMessage = [&](const QString& text) {
        ASSERT_EQ(prompts.messages.size(), 1u);
        EXPECT_EQ(prompts.messages[0].caption, QStringLiteral("Fehler beim Drucken"));
        EXPECT_EQ(prompts.messages[0].text, text);
        EXPECT_EQ(prompts.messages[0].icon, Platform::MsgIcon::Error);
        prompts.messages.clear();
    };

    // A window without a map, and a window id that names no printed window.
    window.map = 0;
    EXPECT_FALSE(Print(25000));
    expectOneMessage(QStringLiteral("Nicht genügend Arbeitsspeicher"));
    const PrintParams params{0, 4711, 0, nullptr, 25000, 0, 0};
    EXPECT_FALSE(VSK_Print(&params));
    expectOneMessage(QStringLiteral("Nicht genügend Arbeitsspeicher"));
    EXPECT_EQ(prompts.printQuestions, 0);

    // The dialog cancelled: silent.
    prompts.printAnswers.clear();
    window.map = *gk;
    Engine::PrintJob cancelled({0, 0, 0, nullptr, 25000, 0, 0}, &window);
    EXPECT_FALSE(cancelled.Run());
    EXPECT_EQ(prompts.printQuestions, 1);
    EXPECT_TRUE(prompts.messages.empty());

    // A printer that cannot be drawn on: the caption alone.
    prompts.pdf = dir.Path() / "missing" / "page.pdf";
    EXPECT_FALSE(Print(25000));
    expectOneMessage(QString());
    EXPECT_EQ(window.paints, 0);
}

// Printing a map window of the engine by its id: the host's callback draws on the print DC,
// which answers the map area on the page.
TEST_F(Printing, AMapWindowIsPrintedByItsId) {
    static std::vector<std::pair<bool, std::optional<RECT>>> hostPaints;
    hostPaints.clear();
    const auto host = [](HWND window, UINT message, WPARAM, LPARAM lParam) -> int {
        if (window != 0 || message != VSK_WM_PAINT)
            return 0;
        const HDC dc = reinterpret_cast<const PAINTSTRUCT*>(lParam)->hdc;
        RECT area{};
        const bool known = VSK_DC_GetClientRect(dc, &area);
        hostPaints.emplace_back(VSK_IsPrintDC(dc),
                                known ? std::optional<RECT>(area) : std::nullopt);
        return 1;
    };
    const HWND id =
        Engine::VskWnd::Create("VaskGraphicWindow", nullptr, 0, reinterpret_cast<void*>(+host));
    ASSERT_NE(id, 0u);
    Engine::VskWnd::Find(id)->resize(kMapSize, kMapSize);
    ASSERT_TRUE(VSK_Wnd_OpenFile(id, SaveMap(dir, "gk.vsk", 1, kGk).c_str()));

    prompts.printAnswers.push_back(true);
    const PrintParams params{0, id, 0, nullptr, 25000, 0, 0};
    EXPECT_TRUE(VSK_Print(&params));
    EXPECT_NEAR(MarkerDistance(Rendered()), 40.0 / kMmPerPixel, 1 + 100 * kZoomStep / 2);
    ASSERT_EQ(hostPaints.size(), 1u);
    EXPECT_TRUE(hostPaints[0].first);
    ASSERT_TRUE(hostPaints[0].second);
    EXPECT_EQ(hostPaints[0].second->right, kPageWidth);
    EXPECT_EQ(hostPaints[0].second->bottom, kPageHeight);
    delete Engine::VskWnd::Find(id);
}

TEST(PrintExports, AreExportedByName) {
    void* lib = dlopen(VASKVIEW32_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(lib, nullptr) << dlerror();
    for (const char* name : {"VSK_Print", "VSK_IsPrintDC"})
        EXPECT_NE(dlsym(lib, name), nullptr) << name;
    dlclose(lib);
}
