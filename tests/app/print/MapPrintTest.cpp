// The sample map printed to a PDF file at 600 dpi, read back with poppler's tools: the scale on
// paper, the listeners' marks in place, the footer's texts, paper and title, copies as pages, and
// the failures that keep the dialog open.

#include "print/MapAreaPrintEventInfo.h"
#include "print/PrintMapArea.h"
#include "print/PrintScale.h"

#include "PrintFixture.h"

#include "map/coords/DrawCoordTransformer.h"

#include <QImage>
#include <QLineF>
#include <QRegularExpression>

#include <cmath>
#include <functional>

namespace {

// Marks two points with filled squares on printed pages only.
struct Marks : MapEventListener {
    void OnPaint(MapEventInfo& event) override {
        if (event.IsScreen())
            return;
        ++printed;
        DrawCoordTransformer::MapEventDCT transformer(event);
        for (const auto& [point, colour] : {std::pair{west, kRed}, std::pair{east, kBlue}}) {
            Coord device{VSK_KIND_CLIENTPIXEL, 0, 0, 0};
            if (transformer.Transform(point, device))
                event.canvas->FillRect(QRect(int(device.x) - 6, int(device.y) - 6, 13, 13), colour);
        }
    }
    static constexpr COLORREF kRed = TALVORA_RGB(255, 0, 0);
    static constexpr COLORREF kBlue = TALVORA_RGB(0, 0, 255);
    Coord west{};
    Coord east{};
    int printed = 0;
};

class MapPrinting : public SampleMapPrint {
protected:
    // A part of the page as poppler renders it at 600 dpi.
    QImage Rendered(const QRect& part) const {
        const auto base = dir.Path() / "page";
        EXPECT_TRUE(TestSupport::RunCommand(
            "pdftoppm -r 600 -singlefile -x " + std::to_string(part.x()) + " -y " +
            std::to_string(part.y()) + " -W " + std::to_string(part.width()) + " -H " +
            std::to_string(part.height()) + " '" + pdf.string() + "' '" + base.string() + "'"));
        return QImage(QString::fromStdString(base.string() + ".ppm"))
            .convertToFormat(QImage::Format_RGB32);
    }
    QString Text() const {
        const auto text = TestSupport::RunCommand("pdftotext '" + pdf.string() + "' -");
        EXPECT_TRUE(text);
        return QString::fromStdString(text.value_or(""));
    }
    QString Info() const {
        const auto info = TestSupport::RunCommand("pdfinfo '" + pdf.string() + "'");
        EXPECT_TRUE(info);
        return QString::fromStdString(info.value_or(""));
    }
    // Where the point lies on the page: its pixel of the print copy less the print rectangle's
    // top-left corner.
    QPointF OnPage(const Coord& point) const {
        Coord pixel{VSK_KIND_MAPPIXEL | VSK_KIND_FLAG_FRACTIONS, Data().PrintMap(), 0, 0};
        EXPECT_TRUE(VSK_TransformCoords(&point, &pixel));
        return QPointF(pixel.x - Data().PrintRect().minX, pixel.y - Data().PrintRect().minY);
    }
};

// The centre of the pixels around `near` that pass the test.
std::optional<QPointF> MarkCentre(const QImage& image, const QPoint& near,
                                  const std::function<bool(QRgb)>& test) {
    double x = 0, y = 0;
    int count = 0;
    for (int row = near.y() - 20; row <= near.y() + 20; ++row)
        for (int column = near.x() - 20; column <= near.x() + 20; ++column)
            if (image.rect().contains(column, row) && test(image.pixel(column, row))) {
                x += column;
                y += row;
                ++count;
            }
    if (count < 50)
        return std::nullopt;
    return QPointF(x / count, y / count);
}

bool IsRed(QRgb c) {
    return qRed(c) > 230 && qGreen(c) < 30 && qBlue(c) < 30;
}
bool IsBlue(QRgb c) {
    return qBlue(c) > 230 && qRed(c) < 30 && qGreen(c) < 30;
}

} // namespace

TEST_F(MapPrinting, TheAreaPrintsToScaleWithTheListenersMarksAndTheFooter) {
    Marks marks;
    module.Listeners().Add(&marks);
    const Coord c = Centre();
    marks.west = Offset(c, -500, 0);
    marks.east = Offset(c, 500, 0);
    SetArea(3000, 2000);
    Data().SetManualScale(25000);
    ASSERT_EQ(Data().CurrentPrintScale(), 25000u);

    ASSERT_TRUE(MapPrint::PrintMapArea(true, 1));
    EXPECT_TRUE(prompts.messages.empty());
    EXPECT_EQ(marks.printed, 1);

    // 1,000 m at 1:25,000 are 40 mm, 944.9 pixels at 600 dpi, as far as the engine's zoom steps
    // allow: the zoom set stands for the zoom asked for.
    double zoom = 0;
    ASSERT_TRUE(VSK_GetZoomFactor(Data().PrintMap(), &zoom));
    const double asked = Data().ScaleAtZoom1() / 25000;
    const double expected = 1000 / 25000.0 / 0.0254 * kDpi * zoom / asked;
    EXPECT_NEAR(expected, 944.9, 944.9 * 0.01);

    const QPointF west = OnPage(marks.west), east = OnPage(marks.east);
    const QRect part = QRectF(west, east).toAlignedRect().adjusted(-40, -40, 40, 40);
    const QImage page = Rendered(part);
    const auto red = MarkCentre(page, (west - part.topLeft()).toPoint(), IsRed);
    const auto blue = MarkCentre(page, (east - part.topLeft()).toPoint(), IsBlue);
    ASSERT_TRUE(red && blue);
    EXPECT_NEAR(QLineF(*red, *blue).length(), expected, 1.0);
    // In place: where the print copy has the points.
    EXPECT_NEAR(red->x() + part.x(), west.x(), 1.0);
    EXPECT_NEAR(red->y() + part.y(), west.y(), 1.0);
    EXPECT_NEAR(blue->x() + part.x(), east.x(), 1.0);

    const QString text = Text();
    EXPECT_TRUE(text.contains(QStringLiteral("Maßstab"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("1:25000"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Kartengrundlage: Beispieldaten © Talvora-Test")))
        << text.toStdString();
    // The bar's unit and labels: 1, 2, 3 ... km or 500, 1000 ... m.
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("\\b(m|km)\\b"))))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("\\b(500|1)\\b"))))
        << text.toStdString();

    const QString info = Info();
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Title:\\s+Karte\\n"))))
        << info.toStdString();
    EXPECT_TRUE(info.contains(
        QRegularExpression(QStringLiteral("Page size:\\s+84\\d.*x 119\\d.* pts \\(A3\\)"))))
        << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))));
    module.Listeners().Remove(&marks);
}

TEST_F(MapPrinting, ScaleLineCopiesAndThingsThatDoNotPrint) {
    SetArea(2000, 1500);
    Data().SetManualScale(25000);
    // Without bar the scale is a line; the PDF printer makes no copies itself: one page each.
    ASSERT_TRUE(MapPrint::PrintMapArea(false, 2));
    EXPECT_TRUE(Text().contains(QStringLiteral("Maßstab 1 : 25000"))) << Text().toStdString();
    EXPECT_TRUE(Info().contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\n"))))
        << Info().toStdString();

    // A file that cannot be written: the job is aborted with a message, and the print failed.
    MapPrint::Printer().setOutputFileName(
        QString::fromStdString((dir.Path() / "fehlt" / "karte.pdf").string()));
    EXPECT_FALSE(MapPrint::PrintMapArea(true, 1));
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].caption, QStringLiteral("Karte ausdrucken"));
    EXPECT_EQ(prompts.messages[0].text, QStringLiteral("Interner Fehler"));
    prompts.messages.clear();

    // Without area there is no print rectangle: nothing starts, nothing is said.
    MapPrint::Printer().setOutputFileName(
        QString::fromStdString((dir.Path() / "leer.pdf").string()));
    Data().PrintArea().Clear();
    EXPECT_FALSE(MapPrint::PrintMapArea(true, 1));
    EXPECT_TRUE(prompts.messages.empty());
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "leer.pdf"));
}

TEST_F(MapPrinting, ThePrintEventMapsDevicePixelsOntoThePrintCopy) {
    SetArea(2000, 1500);
    Data().SetManualScale(25000);
    const VSK_MapHandle copy = Data().PrintMap();
    ASSERT_NE(copy, 0u);
    QImage image(10, 10, QImage::Format_RGB32);
    Platform::ImageDeviceContext dc(image);
    const QRect box(0, 0, 800, 600);
    const QRect rect(1000, 2000, 800, 600);
    MapAreaPrintEventInfo event(dc, box, copy, rect);
    EXPECT_FALSE(event.IsScreen());
    EXPECT_EQ(event.GetClientRect(), box);

    // Device pixel (10, 20) is copy pixel (1010, 2020), both ways, also through the world.
    Coord world{VSK_KIND_GK, 0, 0, 0};
    ASSERT_TRUE(event.TransformCoords(Coord{VSK_KIND_CLIENTPIXEL, 0, 10, 20}, world));
    Coord expected{VSK_KIND_GK, 0, 0, 0};
    const Coord copyPixel{VSK_KIND_MAPPIXEL, copy, 1010, 2020};
    ASSERT_TRUE(VSK_TransformCoords(&copyPixel, &expected));
    EXPECT_DOUBLE_EQ(world.x, expected.x);
    EXPECT_DOUBLE_EQ(world.y, expected.y);
    Coord device{VSK_KIND_CLIENTPIXEL, 0, 0, 0};
    ASSERT_TRUE(event.TransformCoords(world, device));
    EXPECT_NEAR(device.x, 10, 1e-3);
    EXPECT_NEAR(device.y, 20, 1e-3);
    // A map pixel without context is the copy's own.
    Coord pixel{VSK_KIND_MAPPIXEL, 0, 0, 0};
    ASSERT_TRUE(event.TransformCoords(world, pixel));
    EXPECT_NEAR(pixel.x, 1010, 1e-3);
    EXPECT_NEAR(pixel.y, 2020, 1e-3);
    // A drawing transformer on it prints and measures printer pixels.
    DrawCoordTransformer::MapEventDCT transformer(event);
    EXPECT_TRUE(transformer.IsPrinting());
    double size = 0;
    ASSERT_TRUE(DrawCoordTransformer::GetPixelSize(transformer, size));
    EXPECT_NEAR(size, MapPrint::PrintPixelGroundSize(copy), 1e-6);
}
