// What the map print computes before it prints: printer metrics and the form print area, the
// printer's texts, scales as whole numbers, the filled page's range, the automatic scale's zoom
// search, the scale of a map on the printer and the scale bar's layout.

#include "print/PrintDefaults.h"
#include "print/PrintFooter.h"
#include "print/PrintScale.h"
#include "print/PrinterMetrics.h"

#include "BmpFiles.h"
#include "QtPrinters.h"
#include "VskFixture.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using MapPrint::PrinterMetrics;

namespace {

// Puts the shared printer into a known state: a PDF page at 600 dpi without margins. The
// notification comes last, so whatever it refreshes meets the finished layout and not half of it.
void SetUpPdfPrinter(QPageSize::PageSizeId size, QPageLayout::Orientation orientation) {
    QPrinter& printer = MapPrint::Printer();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setResolution(600);
    // Full page together with the empty margins makes the printable area the whole sheet, which
    // the maximum sizes expected below rely on.
    printer.setFullPage(true);
    printer.setPageLayout(QPageLayout(QPageSize(size), orientation, QMarginsF()));
    MapPrint::NotifyPrinterChanged();
}

} // namespace

// Lengths are pixels x 254 / dpi, so 4800 pixels at 600 dpi give 2032. The resolution and horzRes
// pass through unconverted.
TEST(PrinterMetrics, TenthsOfAMillimetreFromThePrintersPixels) {
    Platform::DeviceCaps caps;
    caps.dpiX = caps.dpiY = 600;
    caps.width = 4800;
    caps.height = 7000;
    caps.physicalWidth = 5100;
    caps.physicalHeight = 7200;
    caps.offsetX = 150;
    caps.offsetY = 100;
    const PrinterMetrics m = MapPrint::MetricsOf(caps);
    EXPECT_EQ(m.printableWidth, 2032);
    EXPECT_EQ(m.printableHeight, 2963);
    EXPECT_EQ(m.pageWidth, 2159);
    EXPECT_EQ(m.pageHeight, 3048);
    // 150 x 254 / 600 is 63.5, and 63 is expected: a conversion that rounded halves up would fail
    // here.
    EXPECT_EQ(m.offsetX, 63);
    EXPECT_EQ(m.offsetY, 42);
    EXPECT_EQ(m.horzRes, 4800);
    EXPECT_EQ(m.dpiY, 600);
}

// The limits are first turned to the printable area's orientation, then each side takes the
// smaller value. For the portrait plotter 4200 x 2970 becomes 2970 x 4200, which cuts 6000 x 9000
// to 2970 x 4200. Without the turn, an A3 portrait page would lose height, from 4200 to 2970.
TEST(PrinterMetrics, TheFormPrintAreaIsLimitedToTheLargestPaperTurnedAsThePrintableArea) {
    const struct {
        const char* what;
        int printableWidth, printableHeight; // tenths of a millimetre
        int maxWidth, maxHeight;
        int width, height;
    } cases[] = {
        {"A4 landscape, kept whole", 2970, 2100, 4200, 2970, 2970, 2100},
        {"A4 portrait, kept whole", 2100, 2970, 4200, 2970, 2100, 2970},
        {"A3 portrait, kept whole", 2970, 4200, 4200, 2970, 2970, 4200},
        {"A3 landscape, kept whole", 4200, 2970, 4200, 2970, 4200, 2970},
        {"a plotter, landscape", 9000, 6000, 4200, 2970, 4200, 2970},
        {"a plotter, portrait", 6000, 9000, 4200, 2970, 2970, 4200},
        {"limits given the other way round", 9000, 6000, 2970, 4200, 4200, 2970},
        {"no limit", 9000, 6000, 1342177270, 1342177270, 9000, 6000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PrinterMetrics m;
        m.printableWidth = c.printableWidth;
        m.printableHeight = c.printableHeight;
        const RECT r = MapPrint::ComputeFormPrintArea(m, c.maxWidth, c.maxHeight);
        // The area starts at the origin, so right and bottom can be read as its width and height.
        EXPECT_EQ(r.left, 0);
        EXPECT_EQ(r.top, 0);
        EXPECT_EQ(r.right, c.width);
        EXPECT_EQ(r.bottom, c.height);
    }
}

TEST(PrinterMetrics, ThePrintersTextsAndTheFormPrintAreaOfARealPrinter) {
    EXPECT_EQ(MapPrint::PrinterNameText(), QStringLiteral("PDF-Datei"));
    const struct {
        int code;
        const char* name; // none: ""
    } codes[] = {{8, "A3"},  {76, "A3"}, {9, "A4"},  {10, "A4"}, {77, "A4"}, {11, "A5"},
                 {78, "A5"}, {70, "A6"}, {83, "A6"}, {1, ""},    {0, ""},    {256, ""}};
    // A missing name and an empty one count as the same here: value_or turns the former into a
    // null QString, which Qt compares equal to an empty one.
    for (const auto& c : codes)
        EXPECT_EQ(MapPrint::PaperSizeName(c.code).value_or(QString()), QString::fromLatin1(c.name))
            << c.code;
    EXPECT_EQ(MapPrint::OrientationName(1), QStringLiteral("Hochformat"));
    EXPECT_EQ(MapPrint::OrientationName(2), QStringLiteral("Querformat"));
    EXPECT_EQ(MapPrint::OrientationName(0), QString());

    // These limits are in millimetres and describe a landscape sheet; they correspond to the 4200
    // x 2970 tenths of the table above. The portrait rows below therefore also depend on the
    // limits being turned.
    MapPrint::Defaults().maxPaperWidthMm = 420;
    MapPrint::Defaults().maxPaperHeightMm = 297;
    MapPrint::InitMapFormPrintData();
    // Qt's page sizes are whole points: its A4 is 7017 x 4958 pixels at 600 dpi in landscape.
    const struct {
        QPageSize::PageSizeId size;
        QPageLayout::Orientation orientation;
        const char* paper;
        const char* orientationText;
        int widthTenths, heightTenths; // the form print area; 0: the whole printable area
        // Width before height, for the form print area and not for the paper: an A2 sheet still
        // gives at most 42,0 cm x 29,7 cm.
        const char* maximum;
    } printers[] = {
        {QPageSize::A4, QPageLayout::Landscape, "A4", "Querformat", 0, 0, "29,7 cm x 21,0 cm"},
        // Qt's A3 is 420.2 mm high: the largest paper cuts off the rest.
        {QPageSize::A3, QPageLayout::Portrait, "A3", "Hochformat", 2970, 4200, "29,7 cm x 42,0 cm"},
        {QPageSize::Letter, QPageLayout::Portrait, "21,6cm x 27,9cm", "Hochformat", 0, 0,
         "21,6 cm x 27,9 cm"},
        {QPageSize::A2, QPageLayout::Landscape, "59,4cm x 42,0cm", "Querformat", 4200, 2970,
         "42,0 cm x 29,7 cm"},
        {QPageSize::A2, QPageLayout::Portrait, "42,0cm x 59,4cm", "Hochformat", 2970, 4200,
         "29,7 cm x 42,0 cm"},
    };
    for (const auto& p : printers) {
        SCOPED_TRACE(std::string(p.paper) + " " + p.orientationText);
        // Each row sets the printer up before any text or area is read, because those describe the
        // printer's current page.
        SetUpPdfPrinter(p.size, p.orientation);
        // A3 and A4 appear by name, other sizes as measured centimetres. This text has no space
        // before "cm", unlike the one from PrintSizeText.
        EXPECT_EQ(MapPrint::PaperText(), QString::fromUtf8(p.paper));
        EXPECT_EQ(MapPrint::OrientationText(), QString::fromUtf8(p.orientationText));
        const PrinterMetrics& m = MapPrint::Metrics();
        const RECT& tenths = MapPrint::FormPrintAreaTenth();
        EXPECT_EQ(tenths.right, p.widthTenths ? p.widthTenths : m.printableWidth);
        EXPECT_EQ(tenths.bottom, p.heightTenths ? p.heightTenths : m.printableHeight);
        const RECT& pixels = MapPrint::FormPrintAreaPixels();
        // An uncut page must keep the printer's exact pixel width. Going through tenths would lose
        // some: 7017 pixels are 2970 tenths, and those are only about 7015.7 pixels again.
        if (!p.widthTenths) {
            EXPECT_EQ(pixels.right, m.horzRes);
        }
        EXPECT_EQ(MapPrint::PrintSizeText(pixels.right, pixels.bottom),
                  QString::fromUtf8(p.maximum));
    }
}

// Two helpers that hold values within limits. A scale loses its fraction (25000.9 gives 25000),
// anything negative or not a number becomes 0, and larger values stop at 4294967295. The limits
// have to be applied before the conversion, since C++ leaves converting an out-of-range double to
// an unsigned integer undefined.
TEST(MapPrintScale, WholeScalesAndTheFilledPagesRange) {
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    constexpr double kInf = std::numeric_limits<double>::infinity();
    const struct {
        double value;
        uint32_t scale;
    } scales[] = {{25000, 25000},
                  {25000.9, 25000},
                  {0, 0},
                  {-5, 0},
                  {kNaN, 0},
                  {-kInf, 0},
                  {kInf, 4294967295u},
                  {1e20, 4294967295u},
                  {4294967295.5, 4294967295u},
                  {4294967294, 4294967294u}};
    for (const auto& s : scales)
        EXPECT_EQ(MapPrint::ToUnsignedScale(s.value), s.scale) << s.value;

    const struct {
        const char* what;
        // The area's two ends along one axis, then the lengths of the page and of the map along
        // it.
        double min, max, page, map;
        // Which point of the area stays put: 0 its start, 1 its middle, 2 its end. For 400 to 601
        // and a page of 500 the middle gives (400 + 601 - 500) / 2 = 250.5, rounded to 251.
        // Staying inside the map comes before keeping that point: 1800 + 500 would pass 2000, so
        // the range becomes 1500 to 2000.
        int part;
        double newMin, newMax;
    } ranges[] = {
        {"kept at the start", 400, 600, 500, 2000, 0, 400, 900},
        {"kept in the middle", 400, 600, 500, 2000, 1, 250, 750},
        {"kept at the end", 400, 600, 500, 2000, 2, 100, 600},
        {"an odd difference in the middle", 400, 601, 500, 2000, 1, 251, 751},
        {"held at 0", 100, 200, 500, 2000, 2, 0, 500},
        {"shifted back from the map's end", 1800, 1900, 500, 2000, 0, 1500, 2000},
        {"a map smaller than the page", 100, 200, 3000, 2000, 1, 0, 2000},
        {"narrowed to the page", 0, 3000, 1000, 5000, 0, 0, 1000},
    };
    for (const auto& r : ranges) {
        SCOPED_TRACE(r.what);
        // FitPrintRange changes both ends in place, so it works on copies of the constant row.
        double min = r.min, max = r.max;
        MapPrint::FitPrintRange(min, max, r.page, r.map, r.part);
        EXPECT_EQ(min, r.newMin);
        EXPECT_EQ(max, r.newMax);
    }
}

// The search asks the callback about a zoom and subtracts the step until the area fits or the next
// zoom would not be above 0. From 2.0 by 0.25 with a limit of 1.6 it tries 2.0, 1.75 and 1.5.
TEST(MapPrintScale, TheZoomSearchStepsDownUntilTheAreaFits) {
    const struct {
        const char* what;
        double zoom, step;
        double fitsBelow; // the area fits at zooms up to this one
        std::vector<double> tried;
        // A returned zoom does not prove that the area fits: when the steps run out, or there is
        // no usable step, the last zoom tried comes back even though the callback refused it.
        std::optional<double> result;
    } cases[] = {
        {"fits at once", 2.0, 0.25, 3.0, {2.0}, 2.0},
        {"steps down", 2.0, 0.25, 1.6, {2.0, 1.75, 1.5}, 1.5},
        {"ends at the last zoom above 0", 0.5, 0.25, 0.1, {0.5, 0.25}, 0.25},
        // Without zoom limits the engine gives no step: only the first zoom is tried.
        {"no step", 2.0, 0.0, 1.0, {2.0}, 2.0},
        {"a step that is not a number",
         2.0,
         std::numeric_limits<double>::quiet_NaN(),
         1.0,
         {2.0},
         2.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<double> tried;
        // The callback has three answers: true accepts the zoom, false asks for a smaller one, and
        // an empty optional gives up the whole search.
        const auto result =
            MapPrint::FitZoomDownwards(c.zoom, c.step, [&](double& z) -> std::optional<bool> {
                tried.push_back(z);
                if (tried.size() > 100)
                    return std::nullopt; // an endless search fails here
                return z <= c.fitsBelow;
            });
        // Exact comparison of doubles works because these zooms and the step 0.25 have exact
        // binary values.
        EXPECT_EQ(tried, c.tried);
        EXPECT_EQ(result, c.result);
    }
    // An area that cannot be converted ends the search without a zoom.
    EXPECT_FALSE(MapPrint::FitZoomDownwards(1.0, 0.5, [](double&) { return std::nullopt; }));
}

TEST(MapPrintScale, AMapsScaleOnThePrinter) {
    // 2.0 m a pixel on a 600 dpi printer: 2.0 x 600 x 39.37 = 47244.09.
    TestSupport::TempDir dir;
    VskFixture::MapSpec spec;
    spec.image = VskFixture::MakeImage(100, 100, 8, 2);
    spec.georefType = 1;
    // 200 m across 100 pixels in both directions make the 2.0 m a pixel; the second pair runs
    // downwards, from 5500000 to 5499800.
    spec.georef = {3500000, 3500200, 5500000, 5499800};
    ASSERT_TRUE(VskFixture::WriteFile(dir.Path() / "karte.vsk", VskFixture::Write(spec).bytes));
    const VSK_MapHandle map = VSK_Open((dir.Path() / "karte.vsk").string().c_str());
    ASSERT_NE(map, 0u);
    EXPECT_NEAR(MapPrint::PrintPixelGroundSize(map), 2.0, 1e-4);
    // The scale comes back with its fraction, so the test rounds it to the nearest whole number
    // itself.
    EXPECT_EQ(std::floor(MapPrint::PrintScaleOfMap(map, 600) + 0.5), 47244);
    VSK_Close(map);
    // No map: no length.
    EXPECT_EQ(MapPrint::PrintPixelGroundSize(0), 0);
}

// The step is a round length whose slot is at least w0 pixels wide: 100 pixels at 2.5 m are 250 m,
// so 500 m is taken and p is 200. The slots are what fits beside the labels, at most 11: (1750 -
// 150) / 200 = 8, and the width is 150 + 8 x 200 = 1750.
TEST(MapPrintScale, TheScaleBarsStepUnitAndSlots) {
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    const struct {
        const char* what;
        double g; // metres per printer pixel
        // The bar is centred in boxRight, as in (3000 - 2350) / 2 = 325. If fewer than 5 slots fit
        // there, it starts at 0 and may reach over formWidth, but with no more than 5 slots; a
        // form narrower than the labels gets none.
        int w0, labelWidth, boxRight, formWidth;
        double step, p;
        const char* unit;
        double u;
        int n, width, x0;
    } cases[] = {
        {"500 m steps, centred", 2.5, 100, 150, 1750, 3000, 500, 200, "m", 500, 8, 1750, 0},
        {"at most 11 slots", 2.5, 100, 150, 3000, 3000, 500, 200, "m", 500, 11, 2350, 325},
        {"kilometres", 10, 100, 150, 3000, 3000, 1000, 100, "km", 1, 11, 1250, 875},
        {"centimetres", 0.005, 100, 150, 3000, 3000, 0.5, 100, "cm", 50, 11, 1250, 875},
        {"millimetres", 0.00005, 100, 150, 3000, 3000, 0.005, 100, "mm", 5, 11, 1250, 875},
        {"fewer than 5 slots: over the form's width", 2.5, 100, 150, 800, 2000, 500, 200, "m", 500,
         5, 1150, 0},
        {"a narrow form", 2.5, 100, 150, 800, 500, 500, 200, "m", 500, 1, 350, 0},
        {"a form narrower than the labels", 2.5, 100, 150, 800, 100, 500, 200, "m", 500, 0, 150, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto bar = MapPrint::LayoutScaleBar(c.g, c.w0, c.labelWidth, c.boxRight, c.formWidth);
        ASSERT_TRUE(bar);
        // The tolerance grows with the value, since the steps range from 0.005 to 1000.
        EXPECT_NEAR(bar->step, c.step, c.step * 1e-9);
        EXPECT_NEAR(bar->p, c.p, 1e-6);
        EXPECT_STREQ(bar->unit, c.unit);
        EXPECT_NEAR(bar->u, c.u, c.u * 1e-9);
        EXPECT_EQ(bar->n, c.n);
        EXPECT_EQ(bar->width, c.width);
        EXPECT_EQ(bar->x0, c.x0);
    }
    // A ground size of 0 or not a number gives no bar (the scale prints as a line).
    for (double g : {0.0, -1.0, kNaN})
        EXPECT_FALSE(MapPrint::LayoutScaleBar(g, 100, 150, 3000, 3000)) << g;
}

TEST(MapPrintScale, AScaleBarWithoutAGroundSizeBecomesTheScaleLine) {
    QImage image(2000, 400, QImage::Format_RGB32);
    image.fill(Qt::white);
    // Qt keeps the resolution in dots per metre; 600 dpi become 23622 after the fraction is
    // dropped.
    image.setDotsPerMeterX(int(600 / 0.0254));
    image.setDotsPerMeterY(int(600 / 0.0254));
    Platform::ImageDeviceContext dc(image);
    const RECT form{0, 0, 2000, 400};
    // Counts single pixels, not rows, over the whole width from the first row up to but not
    // including the last. Only pure black counts, so grey edges of smoothed text are left out.
    const auto blackRows = [&](int from, int to) {
        int count = 0;
        for (int y = from; y < to; ++y)
            for (int x = 0; x < image.width(); ++x)
                count += image.pixel(x, y) == qRgb(0, 0, 0);
        return count;
    };
    for (double g : {2.5, 0.0}) {
        SCOPED_TRACE(g);
        image.fill(Qt::white);
        // A fresh footer for each pass, because drawing moves its bottom edge up.
        MapPrint::FooterInfo footer;
        footer.canvas = &dc;
        footer.right = 2000;
        footer.bottom = 400;
        footer.formArea = &form;
        footer.scaleBar = true;
        footer.scale = 25000;
        // The font has to be selected before the text is measured, or h would not match the height
        // the drawing uses.
        MapPrint::SetFooterFont(dc, Platform::BkMode::Opaque);
        const int h = dc.TextExtent(QStringLiteral("X")).height();
        MapPrint::DrawPrintScale(footer, g);
        // Bar and line take up the same 3.5 text heights, so whatever is placed above them does
        // not depend on which one was drawn.
        EXPECT_EQ(footer.bottom, 400 - int(3.5 * h));
        // The bar fills its black steps between B - 3h and B - 2h; the line does not.
        const int steps = blackRows(400 - 3 * h + 2, 400 - 2 * h - 2);
        if (g > 0)
            EXPECT_GT(steps, 1000);
        else
            EXPECT_LT(steps, 100);
        // Both forms must leave something in the lowest two text heights; otherwise the low count
        // for the line could simply mean that nothing was drawn.
        EXPECT_GT(blackRows(400 - 2 * h, 400), 100) << "labels or the line";
    }
}
