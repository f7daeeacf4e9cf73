/*
 * Turns a picture into a bottom-up 24-bit buffer once, then draws it as opaque runs, each mapped
 * to the target by the same scaling of its edges. The first run that is offered as a stretch copy
 * settles whether later runs and later calls of Draw copy or fill.
 */
#include "TransparentBitmapDrawer.h"

#include "platform/DeviceContext.h"

namespace DrawUtils {

TransparentBitmapDrawer::TransparentBitmapDrawer(const QImage& bitmap)
    : width_(bitmap.width()), height_(bitmap.height()),
      stride_(Platform::DibView::Stride(bitmap.width(), 24)) {
    const QImage rgb = bitmap.convertToFormat(QImage::Format_RGB32);
    bits_.assign(size_t(stride_) * size_t(height_), 0);
    for (int y = 0; y < height_; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        uint8_t* out = bits_.data() + size_t(height_ - 1 - y) * size_t(stride_);
        for (int x = 0; x < width_; ++x, out += 3) {
            out[0] = uint8_t(qBlue(line[x]));
            out[1] = uint8_t(qGreen(line[x]));
            out[2] = uint8_t(qRed(line[x]));
        }
    }
    if (width_ > 0 && height_ > 0)
        transparent_ = PixelAt(0, height_ - 1);
}

QRgb TransparentBitmapDrawer::PixelAt(int x, int row) const {
    const uint8_t* p = bits_.data() + size_t(height_ - 1 - row) * size_t(stride_) + size_t(x) * 3;
    return qRgb(p[2], p[1], p[0]);
}

namespace {

// The product is formed in 64 bits, as two large sizes would overflow an int. Neighbours compute
// their common edge alike and so meet without gap or overlap: 3 rows on 10 pixels get the edges 0,
// 3, 6 and 10.
int MulDivTrunc(int a, int b, int c) {
    return int(int64_t(a) * b / c);
}

} // namespace

void TransparentBitmapDrawer::Draw(Platform::DeviceContext& canvas, const QRect& dest) {
    if (width_ <= 0 || height_ <= 0)
        return;
    const Platform::DibView dib{width_, height_, 24, {}, bits_.data()};
    const int level = canvas.Save();
    canvas.SetPen(Platform::Pen{Platform::PenStyle::Null, 1, 0});
    const int w = dest.width();
    const int h = dest.height();
    for (int row = height_ - 1; row >= 0; --row) {
        const int top = dest.top() + MulDivTrunc(row, h, height_);
        const int bottom = dest.top() + MulDivTrunc(row + 1, h, height_);
        int x = 0;
        while (x < width_) {
            const QRgb colour = PixelAt(x, row);
            if (colour == transparent_) {
                x++;
                continue;
            }
            // A copied run reaches to the next transparent pixel, a filled one to the next
            // change of colour.
            const int start = x;
            // While the mode is still untried, a run also stops at a change of colour, so that if
            // its copy is refused it can be filled with one colour.
            while (x < width_ && PixelAt(x, row) != transparent_ &&
                   (mode_ == Mode::Copy || PixelAt(x, row) == colour))
                x++;
            const int left = dest.left() + MulDivTrunc(start, w, width_);
            const int right = dest.left() + MulDivTrunc(x, w, width_);
            // Shrinking can leave a run without a pixel: at 4 columns on 2 pixels, column 0 spans
            // 0 to 0.
            if (left >= right || top >= bottom)
                continue;
            if (mode_ != Mode::Fill) {
                const bool copied = canvas.BlitDib(QRect(left, top, right - left, bottom - top),
                                                   dib, QRect(start, row, x - start, 1));
                if (mode_ == Mode::Untried)
                    mode_ = copied ? Mode::Copy : Mode::Fill;
                if (copied)
                    continue;
            }
            // A figure without a pen leaves out its right and bottom edge, so it is one pixel
            // larger than the run.
            canvas.SetBrush(
                Platform::Brush{Platform::BrushStyle::Solid, Platform::ToColorRef(colour)});
            canvas.Rectangle(QRect(left, top, right - left + 1, bottom - top + 1));
        }
    }
    canvas.Restore(level);
}

} // namespace DrawUtils
