/*
 * Draws into small images, a window's backing image and a PDF through the platform's device
 * contexts, then checks single pixels or whole pictures. Bitmaps made from fixed seeds or from
 * pixel numbers go through BlitDib and are compared with another reader's result or with the index
 * their green channel tells. Image targets start in a known colour, so that both missing and stray
 * painting show. Many contexts live in an inner block that ends before the result is read; the PDF
 * needs this, since the file is complete only once painting has ended.
 */
#include "platform/DeviceContext.h"

#include "BmpFiles.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QWidget>

#include <random>

#include <gtest/gtest.h>

using namespace Platform;

namespace {
// A bitmap with its storage.
struct Dib {
    std::vector<RGBQUAD> palette;
    std::vector<uint8_t> bits;
    // Points into bits, so bits must not be resized once the view is made. Moving a Dib keeps the
    // vector's storage and the pointer with it, but the view in a copy would still point at the
    // bits of the original.
    DibView view;
};

// A negative height means rows stored from the top down, as in BMP files. The fixed seed gives the
// same bitmap on each run, and the row padding is filled with random bytes too, so a reader that
// took padding for pixels would show it.
Dib RandomDib(int width, int height, int bitCount, size_t paletteSize, unsigned seed) {
    Dib d;
    std::mt19937 rng(seed);
    for (size_t i = 0; i < paletteSize; ++i)
        d.palette.push_back(RGBQUAD{static_cast<BYTE>(rng()), static_cast<BYTE>(rng()),
                                    static_cast<BYTE>(rng()), 0});
    const int rows = height < 0 ? -height : height;
    d.bits.resize(static_cast<size_t>(DibView::Stride(width, bitCount) * rows));
    for (auto& b : d.bits)
        b = static_cast<uint8_t>(rng());
    d.view = DibView{width, height, bitCount, d.palette, d.bits.data()};
    return d;
}

// An 8-bit bitmap whose pixel (x, y) has index y * width + x and a colour that tells it back.
Dib IndexedDib(int width, int height) {
    // The index must fit a byte, so width times height may be at most 256. The index is stored as
    // the green value, and blue stays 0, so no pixel can pass for the background of Blank, whose
    // blue is 30.
    Dib d;
    for (int i = 0; i < 256; ++i)
        d.palette.push_back(RGBQUAD{0, static_cast<BYTE>(i), 100, 0});
    const int stride = DibView::Stride(width, 8);
    d.bits.assign(static_cast<size_t>(stride * height), 0);
    // Rows are stored from the bottom up. In a 4 x 4 bitmap, pixel (1, 2) has index 2 * 4 + 1 = 9
    // and lies in stored row 4 - 1 - 2 = 1, at byte 5.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            d.bits[static_cast<size_t>((height - 1 - y) * stride + x)] =
                static_cast<uint8_t>(y * width + x);
    d.view = DibView{width, height, 8, d.palette, d.bits.data()};
    return d;
}

QImage Blank(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(qRgb(10, 20, 30));
    return image;
}
} // namespace

TEST(DeviceContext, BlitsMatchAnIndependentBmpReader) {
    // The width of 13 pixels ends inside a byte at 1 and 4 bits and leaves row padding at the four
    // depths: 24 bits take 39 bytes, padded to 40. The last two cases store their rows from the
    // top down.
    struct Case {
        int bitCount;
        size_t palette;
        int height;
    } cases[] = {{1, 2, 7}, {4, 16, 7}, {8, 256, 7}, {24, 0, 7}, {8, 256, -5}, {4, 16, -6}};
    TestSupport::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bitCount << " bits, height " << c.height);
        const Dib dib = RandomDib(13, c.height, c.bitCount, c.palette,
                                  static_cast<unsigned>(c.bitCount * 31 + c.height));
        const auto file = dir.Path() / "dib.bmp";
        ASSERT_TRUE(TestSupport::WriteBmp(file, dib.view));
        const auto reference = TestSupport::ReadWithImageMagick(file);
        ASSERT_TRUE(reference.has_value()) << "ImageMagick could not read the bitmap";

        // Rows() rather than c.height, which is negative for bitmaps stored from the top down and
        // would make an empty image.
        QImage target = Blank(13, dib.view.Rows());
        {
            ImageDeviceContext dc(target);
            ASSERT_TRUE(dc.BlitDib(target.rect(), dib.view, QRect(0, 0, 13, dib.view.Rows())));
        }
        EXPECT_EQ(target, *reference);
    }
}

TEST(DeviceContext, StretchFollowsTheSamplingRule) {
    // Destination pixel X shows source pixel floor((X + 0.5) / zoom), on both axes.
    struct Case {
        double zoom;
        // The source column expected at each destination column, used for rows as well; its length
        // is the drawn size. At zoom 1.5, X = 2 gives 2.5 / 1.5 = 1.67 and so 1, while X = 1 gives
        // exactly 1, which belongs to pixel 1 and not to pixel 0.
        std::vector<int> source;
    } cases[] = {
        {0.5, {1, 3}},
        {1, {0, 1, 2, 3}},
        {1.5, {0, 1, 1, 2, 3, 3}},
        {2, {0, 0, 1, 1, 2, 2, 3, 3}},
        {3, {0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3}},
    };
    const Dib dib = IndexedDib(4, 4);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "zoom " << c.zoom);
        const int n = static_cast<int>(c.source.size());
        // One pixel of background is left on each side, to show painting that spills over.
        QImage target = Blank(n + 2, n + 2);
        {
            ImageDeviceContext dc(target);
            ASSERT_TRUE(dc.BlitDib(QRect(1, 1, n, n), dib.view, QRect(0, 0, 4, 4)));
        }
        // The green value is the source index: at zoom 1.5, destination (3, 4) shows source column
        // 2 of row 3, so 3 * 4 + 2 = 14.
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x)
                ASSERT_EQ(qGreen(target.pixel(x + 1, y + 1)), c.source[y] * 4 + c.source[x])
                    << x << "," << y;
        EXPECT_EQ(target.pixel(0, 0), qRgb(10, 20, 30)) << "nothing drawn outside the destination";
        EXPECT_EQ(target.pixel(n + 1, n + 1), qRgb(10, 20, 30));
    }
}

TEST(DeviceContext, StretchOfAPartOfTheSource) {
    const Dib dib = IndexedDib(8, 8);
    QImage target = Blank(4, 2);
    {
        ImageDeviceContext dc(target);
        // Columns 2 and 3 of row 3 are doubled on both axes. Source rows count from the top of the
        // picture although the bitmap is stored from the bottom up.
        ASSERT_TRUE(dc.BlitDib(QRect(0, 0, 4, 2), dib.view, QRect(2, 3, 2, 1)));
    }
    // Both target rows show source row 3, and x / 2 repeats each column twice: x = 3 gives 24 + 2
    // + 1 = 27.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(qGreen(target.pixel(x, y)), 3 * 8 + 2 + x / 2);
}

TEST(DeviceContext, IndexBeyondThePaletteDrawsBlack) {
    // The first pixel sits in the highest bits of its byte, so 0xF0 is index 15 at 4 bits and 0x80
    // is index 1 at 1 bit. The second case has no palette, which puts even index 0 beyond it.
    struct Case {
        int bitCount;
        size_t palette;
        uint8_t byte; // the first stored byte, holding the first pixel
    } cases[] = {{8, 4, 200}, {8, 0, 0}, {4, 3, 0xF0}, {1, 1, 0x80}};
    for (const Case& c : cases) {
        Dib dib = RandomDib(1, 1, c.bitCount, c.palette, 7);
        // The view points at this same storage, so it sees the byte although it was made earlier.
        dib.bits[0] = c.byte;
        QImage target = Blank(1, 1);
        {
            ImageDeviceContext dc(target);
            ASSERT_TRUE(dc.BlitDib(QRect(0, 0, 1, 1), dib.view, QRect(0, 0, 1, 1)));
        }
        EXPECT_EQ(target.pixel(0, 0), qRgb(0, 0, 0)) << c.bitCount << " bits";
    }
}

TEST(DeviceContext, RefusesWhatItCannotRead) {
    const Dib dib = IndexedDib(4, 4);
    QImage target = Blank(4, 4);
    ImageDeviceContext dc(target);
    // A 4 x 4 part starting at (1, 1) would need column and row 4, while the bitmap ends at 3. The
    // call is refused as a whole, not cut down to what exists.
    EXPECT_FALSE(dc.BlitDib(QRect(0, 0, 4, 4), dib.view, QRect(1, 1, 4, 4)))
        << "source beyond the bitmap";
    EXPECT_FALSE(dc.BlitDib(QRect(0, 0, 0, 4), dib.view, QRect(0, 0, 4, 4)));
    // Only the depth differs from the bitmap that the other tests draw, so the refusal can come
    // from nothing else.
    DibView odd = dib.view;
    odd.bitCount = 7;
    EXPECT_FALSE(dc.BlitDib(QRect(0, 0, 4, 4), odd, QRect(0, 0, 4, 4)));
}

TEST(DeviceContext, ClipSaveAndRestore) {
    QImage target = Blank(10, 10);
    {
        ImageDeviceContext dc(target);
        dc.IntersectClipRect(QRect(0, 0, 6, 6));
        const int level = dc.Save();
        // A further clip can only narrow the one in force: columns and rows 4 to 9 met with 0 to 5
        // leave 4 and 5, a 2 x 2 square. The fill below covers the whole image but may colour only
        // that square.
        dc.IntersectClipRect(QRect(4, 4, 6, 6));
        EXPECT_EQ(dc.ClipBox(), QRect(4, 4, 2, 2));
        dc.FillRect(QRect(0, 0, 10, 10), TALVORA_RGB(255, 0, 0));
        EXPECT_TRUE(dc.Restore(level));
        EXPECT_EQ(dc.ClipBox(), QRect(0, 0, 6, 6));
        dc.FillRect(QRect(0, 0, 2, 2), TALVORA_RGB(0, 255, 0));
        // The one saved state was used up by Restore(level), so a second call has to report
        // failure.
        EXPECT_FALSE(dc.Restore()) << "nothing left to restore";
        // Takes the clip away altogether; without this, the fill at (9, 9) would fall outside the
        // 6 x 6 clip that Restore brought back.
        dc.SelectClipRegion(std::nullopt);
        dc.FillRect(QRect(9, 9, 1, 1), TALVORA_RGB(0, 0, 255));
    }
    EXPECT_EQ(target.pixel(5, 5), qRgb(255, 0, 0));
    EXPECT_EQ(target.pixel(3, 3), qRgb(10, 20, 30));
    EXPECT_EQ(target.pixel(6, 6), qRgb(10, 20, 30));
    EXPECT_EQ(target.pixel(1, 1), qRgb(0, 255, 0));
    EXPECT_EQ(target.pixel(9, 9), qRgb(0, 0, 255));
}

TEST(DeviceContext, NotRasterOperationInvertsAndUndoes) {
    QImage target = Blank(10, 10);
    // Shares its pixels with target until painting begins; Qt then gives target its own copy, and
    // this one keeps the old colours.
    const QImage original = target;
    {
        ImageDeviceContext dc(target);
        dc.SetRop2(Rop2::Not);
        dc.SetBrush(Brush{BrushStyle::Null, 0});
        // A QRect made from two points includes both, so the outline runs along columns and rows 2
        // and 7, and row 8 stays as it was. The null brush leaves the inside alone. Inverting
        // turns 10, 20, 30 into 245, 235, 225.
        dc.Rectangle(QRect(QPoint(2, 2), QPoint(7, 7)));
    }
    EXPECT_EQ(target.pixel(4, 2), qRgb(245, 235, 225));
    EXPECT_EQ(target.pixel(2, 5), qRgb(245, 235, 225));
    EXPECT_EQ(target.pixel(7, 4), qRgb(245, 235, 225));
    EXPECT_EQ(target.pixel(4, 4), qRgb(10, 20, 30));
    EXPECT_EQ(target.pixel(4, 8), qRgb(10, 20, 30));
    {
        ImageDeviceContext dc(target);
        dc.SetRop2(Rop2::Not);
        dc.SetBrush(Brush{BrushStyle::Null, 0});
        // The same outline inverted a second time gives the first colours back. The two InvertRect
        // calls cancel each other in the same way, even where they cross the corner at (2, 2).
        dc.Rectangle(QRect(QPoint(2, 2), QPoint(7, 7)));
        dc.InvertRect(QRect(0, 0, 3, 3));
        dc.InvertRect(QRect(0, 0, 3, 3));
    }
    EXPECT_EQ(target, original);
}

TEST(DeviceContext, WindowKindRepaintsWhatChanged) {
    QWidget window;
    window.resize(20, 20);
    // The fill has to arrive in this image; the window is not shown, and the drawn pixel is read
    // from here alone.
    QImage backing = Blank(20, 20);
    {
        WindowDeviceContext dc(&window, backing);
        EXPECT_EQ(dc.GetKind(), DeviceContext::Kind::Window);
        EXPECT_EQ(dc.Caps().width, 20);
        dc.FillRect(QRect(3, 3, 4, 4), TALVORA_RGB(1, 2, 3));
    }
    EXPECT_EQ(backing.pixel(4, 4), qRgb(1, 2, 3));
}

// Every painted pixel of a hatch lies on a line painted from edge to edge in one of the style's
// directions, each of those directions has such a line, and unpainted pixels remain. Lines are
// aligned to the device, so two halves painted apart match the whole painted at once.
TEST(DeviceContext, HatchBrushesDrawLinesInTheirDirections) {
    // Single bits, so that a crossed style can name two directions at once and the ones found can
    // be gathered in one number.
    enum Dir { Across = 1, Down = 2, DownRight = 4, UpRight = 8 };
    const struct {
        BrushStyle style;
        int dirs;
    } cases[] = {
        {BrushStyle::Horizontal, Across},         {BrushStyle::Vertical, Down},
        {BrushStyle::ForwardDiagonal, DownRight}, {BrushStyle::BackwardDiagonal, UpRight},
        {BrushStyle::Cross, Across | Down},       {BrushStyle::DiagonalCross, DownRight | UpRight},
    };
    constexpr int kSize = 40;
    // The corners lie at 40, one past the last pixel, because a polygon filled without a pen
    // covers pixels up to but not including its right and lower edges. The two halves therefore
    // meet at column 20 without a gap or an overlap.
    const QPoint square[] = {{0, 0}, {kSize, 0}, {kSize, kSize}, {0, kSize}};
    const QPoint left[] = {{0, 0}, {kSize / 2, 0}, {kSize / 2, kSize}, {0, kSize}};
    const QPoint right[] = {{kSize / 2, 0}, {kSize, 0}, {kSize, kSize}, {kSize / 2, kSize}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.style));
        EXPECT_TRUE(IsHatch(c.style));
        QImage whole = Blank(kSize, kSize);
        QImage halves = whole;
        for (auto* image : {&whole, &halves}) {
            ImageDeviceContext dc(*image);
            dc.SetPen(Pen{PenStyle::Null, 1, 0});
            dc.SetBrush(Brush{c.style, TALVORA_RGB(200, 0, 0)});
            if (image == &whole) {
                dc.Polygon(square);
            } else {
                dc.Polygon(left);
                dc.Polygon(right);
            }
        }
        EXPECT_EQ(whole, halves);

        const QRgb ink = qRgb(200, 0, 0);
        auto inside = [](int x, int y) { return x >= 0 && y >= 0 && x < kSize && y < kSize; };
        // Whether the line through (x, y) in direction (dx, dy) is painted everywhere.
        auto fullLine = [&](int x, int y, int dx, int dy) {
            // Goes back to where the line enters the image, then walks it to the other edge. From
            // (5, 3) in direction (1, 1) it starts at (2, 0) and ends at (39, 37); in direction
            // (1, -1) it starts at (0, 8) and ends at (8, 0).
            while (inside(x - dx, y - dy))
                x -= dx, y -= dy;
            for (; inside(x, y); x += dx, y += dy)
                if (whole.pixel(x, y) != ink)
                    return false;
            return true;
        };
        const struct {
            int bit, dx, dy;
        } dirs[] = {{Across, 1, 0}, {Down, 0, 1}, {DownRight, 1, 1}, {UpRight, 1, -1}};
        int found = 0;
        int blank = 0;
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                if (whole.pixel(x, y) != ink) {
                    blank++;
                    continue;
                }
                bool onLine = false;
                // The loop goes on after a hit, since a pixel where two lines cross counts for
                // both directions.
                for (const auto& d : dirs) {
                    if ((c.dirs & d.bit) && fullLine(x, y, d.dx, d.dy)) {
                        onLine = true;
                        found |= d.bit;
                    }
                }
                ASSERT_TRUE(onLine) << x << "," << y;
            }
        }
        // Only directions of the style enter found, so a difference means that one of them has no
        // full line. Lines in a foreign direction fail earlier, at their pixels that lie on no
        // full line.
        EXPECT_EQ(found, c.dirs);
        // A solid fill would pass the checks above, as its lines are painted from edge to edge;
        // more than 800 of the 1600 pixels must stay blank.
        EXPECT_GT(blank, kSize * kSize / 2);
    }
    EXPECT_FALSE(IsHatch(BrushStyle::Solid));
    EXPECT_FALSE(IsHatch(BrushStyle::Null));
}

// A polygon's region selected between Save and Restore, twice over: each holds a wide pen.
TEST(DeviceContext, PolygonClipHoldsAfterARestore) {
    QImage target = Blank(60, 60);
    ImageDeviceContext dc(target);
    // Set once before the loop, so the second pass depends on Restore leaving the pen as it was at
    // Save.
    dc.SetPen(Pen{PenStyle::Solid, 6, TALVORA_RGB(255, 0, 0)});
    // In row 30 this triangle spans columns 10 to 30 and the upper one 30 to 50. Together they let
    // the line through from 10 to 50 only.
    const QPolygon lower(QList<QPoint>{{10, 10}, {50, 50}, {10, 50}});
    const QPolygon upper(QList<QPoint>{{10, 10}, {50, 10}, {50, 50}});
    for (const QPolygon& triangle : {lower, upper}) {
        const int level = dc.Save();
        dc.SelectClipRegion(QRegion(triangle, Qt::OddEvenFill));
        const QPoint across[] = {{0, 30}, {60, 30}};
        dc.Polyline(across);
        dc.Restore(level);
    }
    EXPECT_EQ(target.pixel(30, 30), qRgb(255, 0, 0));
    // Columns on both sides of the triangles. Those at 8 and 52 lie closer to the edge than the
    // pen is wide, and a clip lost in either pass would colour them all.
    for (int x : {0, 5, 8, 52, 55, 59})
        EXPECT_EQ(target.pixel(x, 30), qRgb(10, 20, 30)) << x;
}

// A picture put onto a true-colour image is copied straight in, through the caches or past them;
// it must give what the painter gives on a target it does not serve that way: within a clip of
// several rectangles, at the image's edges, on a shallow copy of the image. Rows of 40 pixels
// put at every offset within a 64-byte line start and end inside lines.
TEST(DeviceContext, DrawImageCopiesWhatThePainterDraws) {
    QImage picture(40, 30, QImage::Format_RGB32);
    // The colour differs from pixel to pixel, with x * 6 and y * 8 both below 256, so a picture
    // copied a row or a column off cannot match.
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            picture.setPixel(x, y, qRgb(x * 6, y * 8, 77));
    // The second rectangle reaches down to row 51 while the target ends at row 49, so the clip
    // itself has to be cut to the image.
    const QRegion clip = QRegion(2, 3, 20, 10) + QRegion(25, 12, 30, 40);
    for (const bool streaming : {false, true})
        for (const QPoint at : {QPoint(5, 4), QPoint(-10, -7), QPoint(30, 25), QPoint(1, 0),
                                QPoint(2, 1), QPoint(3, 2), QPoint(16, 3)}) {
            SCOPED_TRACE(testing::Message()
                         << at.x() << ", " << at.y() << (streaming ? " streaming" : ""));
            QImage painted(60, 50, QImage::Format_ARGB32);
            painted.fill(qRgb(10, 20, 30));
            QImage copied = Blank(60, 50);
            const QImage before = copied; // shares the pixels until the painter begins
            for (QImage* target : {&painted, &copied}) {
                ImageDeviceContext dc(*target);
                dc.SetStreamingPuts(streaming);
                dc.SelectClipRegion(clip);
                dc.DrawImage(at, picture);
            }
            // Qt counts images of different formats as unequal, so the painted one is converted
            // first.
            EXPECT_EQ(copied, painted.convertToFormat(QImage::Format_RGB32));
            // Writing straight into pixels that are still shared would change this image along
            // with the target.
            EXPECT_EQ(before, Blank(60, 50));
        }
}

// A put of a picture larger than the caches streams on its own, without being told.
TEST(DeviceContext, ALargePutCopiesThePicture) {
    const int width = 1031; // rows end inside a 64-byte line
    // The division rounds down, so one more row could be needed to pass the limit; adding two
    // makes the picture larger than kStreamingBytes by more than a full row.
    const int height = int(DeviceContext::kStreamingBytes / (4 * width)) + 2;
    QImage picture(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        // qRgb keeps the low 8 bits of each value, so the colours repeat once x or y passes 255,
        // and the blue value mixes both.
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = qRgb(x, y, x ^ y);
    }
    QImage target = Blank(width + 3, height + 1);
    {
        ImageDeviceContext dc(target);
        dc.DrawImage(QPoint(3, 1), picture);
    }
    EXPECT_EQ(target.copy(3, 1, width, height), picture);
    // The picture ends at the target's right edge, and rows of this format follow one another
    // without padding, so a row copied too far would spoil these three columns of the next row.
    EXPECT_EQ(target.copy(0, 0, 3, height + 1), Blank(3, height + 1));
    EXPECT_EQ(target.copy(0, 0, width + 3, 1), Blank(width + 3, 1));
}

TEST(DeviceContext, PrinterPagesAndTheViewportOrigin) {
    // A 1 x 1 inch PDF at 100 dpi: device pixels are pixels of poppler's rendering at 100 dpi.
    TestSupport::TempDir dir;
    const auto pdf = dir.Path() / "seiten.pdf";
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf.string()));
    printer.setResolution(100);
    // Puts the origin at the corner of the paper. With the empty margins below, one inch at 100
    // dpi makes exactly 100 device pixels.
    printer.setFullPage(true);
    printer.setPageLayout(
        QPageLayout(QPageSize(QSizeF(1, 1), QPageSize::Inch), QPageLayout::Portrait, QMarginsF()));
    const DeviceCaps caps = PrinterDeviceContext::CapsOf(printer);
    EXPECT_EQ(caps.width, 100);
    EXPECT_EQ(caps.dpiX, 100);
    {
        PrinterDeviceContext dc(printer);
        EXPECT_EQ(dc.Caps().height, caps.height);
        // The origin moves figures and clip rectangles; (0, 0) puts them back.
        dc.SetViewportOrigin(QPoint(50, 40));
        // With the origin at (50, 40) this clip covers columns 50 to 69 and rows 40 to 59 of the
        // page. The fill that follows would reach to (89, 79) without it.
        dc.IntersectClipRect(QRect(0, 0, 20, 20));
        dc.FillRect(QRect(0, 0, 40, 40), TALVORA_RGB(255, 0, 0));
        // The clip has to go before the next fill, which lies at the page's corner and outside it.
        dc.SelectClipRegion(std::nullopt);
        dc.SetViewportOrigin(QPoint(0, 0));
        dc.FillRect(QRect(0, 0, 10, 10), TALVORA_RGB(0, 0, 255));
        ASSERT_TRUE(dc.NewPage());
        dc.FillRect(QRect(60, 60, 10, 10), TALVORA_RGB(0, 0, 255));
    }
    const auto base = dir.Path() / "seite";
    // pdftoppm adds the page number to the given name, which makes seite-1.ppm and seite-2.ppm for
    // the two pages.
    ASSERT_TRUE(
        TestSupport::RunCommand("pdftoppm -r 100 '" + pdf.string() + "' '" + base.string() + "'"));
    const QImage first(QString::fromStdString(base.string() + "-1.ppm"));
    const QImage second(QString::fromStdString(base.string() + "-2.ppm"));
    ASSERT_EQ(first.size(), QSize(100, 100));
    ASSERT_EQ(second.size(), QSize(100, 100));
    EXPECT_EQ(first.pixel(60, 50), qRgb(255, 0, 0));
    EXPECT_EQ(first.pixel(45, 35), qRgb(255, 255, 255)) << "before the origin";
    // This pixel lies within the moved fill but outside the moved clip, so white here shows that
    // the clip followed the origin.
    EXPECT_EQ(first.pixel(75, 65), qRgb(255, 255, 255)) << "beyond the moved clip";
    EXPECT_EQ(first.pixel(5, 5), qRgb(0, 0, 255));
    EXPECT_EQ(second.pixel(65, 65), qRgb(0, 0, 255));
    // The blue square in this corner belongs to the first page and must not show up again on the
    // second.
    EXPECT_EQ(second.pixel(5, 5), qRgb(255, 255, 255));
}
