#pragma once
// Draws a bitmap with one transparent colour, stretched to a rectangle, without a mask, so that
// it works on printers too: row by row, each run of opaque pixels is copied with one stretch
// copy. A device that refuses the stretch copy gets the runs filled as rectangles of their
// colour from then on.

#include <QImage>
#include <QRect>

#include <cstdint>
#include <vector>

namespace Platform {
class DeviceContext;
}

namespace DrawUtils {

class TransparentBitmapDrawer {
public:
    // Copies the bitmap; its transparent colour is its bottom-left pixel.
    explicit TransparentBitmapDrawer(const QImage& bitmap);

    void Draw(Platform::DeviceContext& canvas, const QRect& dest);

    // Bytes per row of the copy: three per pixel, rounded up to a multiple of 4.
    int Stride() const { return stride_; }
    QRgb TransparentColor() const { return transparent_; }
    // Fills runs from now on, as after a refused stretch copy.
    void ForceFillMode() { mode_ = Mode::Fill; }

private:
    enum class Mode { Untried, Copy, Fill };
    QRgb PixelAt(int x, int row) const;

    int width_ = 0;
    int height_ = 0;
    int stride_ = 0;
    std::vector<uint8_t> bits_; // 24 bits per pixel (blue, green, red), bottom row first
    QRgb transparent_ = 0;
    Mode mode_ = Mode::Untried;
};

} // namespace DrawUtils
