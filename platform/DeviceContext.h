#pragma once
// The drawing target that stands for a Windows device context. The engine, the printing code
// and every painter draw through it; the kinds differ only in what they paint on.

#include "WinTypes.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRegion>
#include <QString>

#include <optional>
#include <span>
#include <vector>

class QPrinter;
class QWidget;

namespace Platform {

// A device-independent bitmap in memory: rows padded to 4 bytes, bottom-up when height > 0.
struct DibView {
    int width = 0;
    int height = 0;   // > 0 bottom-up, < 0 top-down
    int bitCount = 8; // 1, 4, 8 or 24
    std::span<const RGBQUAD> palette;
    const uint8_t* bits = nullptr;

    int Rows() const { return height < 0 ? -height : height; }
    static int Stride(int width, int bitCount) { return ((width * bitCount + 31) / 32) * 4; }
    // Start of image row y, counted from the top of the picture.
    const uint8_t* Row(int y) const;
    // The colour of pixel (x, y), y from the top; a palette index beyond the palette is black.
    QRgb Pixel(int x, int y) const;
};

enum class PenStyle { Solid, Dash, Dot, DashDot, DashDotDot, Null };
// The hatch styles draw lines 8 pixels apart in the brush colour, aligned to the device origin
// so that neighbouring figures hatch in register: horizontal, vertical, forward diagonal (down
// to the right), backward diagonal (up to the right), cross (both straight), diagonal cross.
enum class BrushStyle {
    Solid,
    Null,
    Horizontal,
    Vertical,
    ForwardDiagonal,
    BackwardDiagonal,
    Cross,
    DiagonalCross
};
bool IsHatch(BrushStyle style);
enum class Rop2 { CopyPen, Not, XorPen };
enum class BkMode { Transparent, Opaque };

struct Pen {
    PenStyle style = PenStyle::Solid;
    int width = 1;
    COLORREF color = 0;
};

struct Brush {
    BrushStyle style = BrushStyle::Solid;
    COLORREF color = 0x00FFFFFF;
};

struct FontSpec {
    QString family = QStringLiteral("DejaVu Sans");
    int pixelHeight = 13;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    int escapement = 0; // tenths of a degree, counter-clockwise
    // What the font question asks besides the face: the text colour and the size in points
    // (0: not known, the pixel height stands).
    COLORREF colour = 0;
    int pointSize = 0;
};

struct DeviceCaps {
    int dpiX = 96;
    int dpiY = 96;
    int width = 0; // drawable area in device pixels
    int height = 0;
    int physicalWidth = 0; // whole page in device pixels
    int physicalHeight = 0;
    int offsetX = 0; // printable area's offset on the page
    int offsetY = 0;
};

QColor ToQColor(COLORREF c);
COLORREF ToColorRef(QColor c);

class DeviceContext {
public:
    enum class Kind { Image, Window, Printer };

    virtual ~DeviceContext();
    DeviceContext(const DeviceContext&) = delete;
    DeviceContext& operator=(const DeviceContext&) = delete;

    virtual Kind GetKind() const = 0;
    virtual DeviceCaps Caps() const = 0;

    // Copies src (top-down picture coordinates) of the bitmap into dest. When the sizes differ,
    // destination pixel X shows source pixel floor((X + 0.5) * src.width / dest.width).
    bool BlitDib(const QRect& dest, const DibView& dib, const QRect& src);
    void DrawImage(const QPoint& at, const QImage& image);

    // A drawing that writes at least this many bytes of an image passes the processor's caches:
    // opaque pictures it puts go straight to memory, so that the target's old contents are not
    // read in first and the pictures still to come stay cached. A single put that large streams
    // on its own; a drawing of many smaller pictures says so with SetStreamingPuts.
    static constexpr qsizetype kStreamingBytes = qsizetype(4) << 20;
    void SetStreamingPuts(bool on) { streamingPuts_ = on; }
    bool StreamingPuts() const { return streamingPuts_; }

    // Clipping. The clip is a region in device pixels; none means the whole device.
    void IntersectClipRect(const QRect& r);
    void ExcludeClipRect(const QRect& r);
    void SelectClipRegion(const std::optional<QRegion>& region);
    std::optional<QRegion> ClipRegion() const { return state_.clip; }
    QRect ClipBox() const;

    // Saves pen, brush, font, colours, raster operation and clip; Restore(-1) undoes the last
    // Save, Restore(n) returns to the state saved by the Save that answered n.
    int Save();
    bool Restore(int level = -1);

    void SetPen(const Pen& pen);
    void SetBrush(const Brush& brush);
    void SetFont(const FontSpec& font);
    void SetTextColor(COLORREF c);
    void SetBkColor(COLORREF c);
    void SetBkMode(BkMode mode);
    // NOT and XOR act on image targets only; a printer draws them as plain copies.
    void SetRop2(Rop2 rop);
    const Pen& GetPen() const { return state_.pen; }
    const Brush& GetBrush() const { return state_.brush; }
    const FontSpec& GetFont() const { return state_.font; }

    void FillRect(const QRect& r, COLORREF color);
    void InvertRect(const QRect& r);
    void MoveTo(int x, int y);
    void LineTo(int x, int y);
    void Polyline(std::span<const QPoint> points);
    void Polygon(std::span<const QPoint> points);
    void Rectangle(const QRect& r);
    void Ellipse(const QRect& r);
    void TextOut(int x, int y, const QString& text);
    QSize TextExtent(const QString& text);

    // For painters that need more than the calls above; the state set here is applied.
    QPainter& Painter();

protected:
    explicit DeviceContext(QPaintDevice* device);
    // Tells the kind which device pixels changed (window kinds repaint them).
    virtual void Touched(const QRect& /*deviceRect*/) {}
    void End();
    // Begins drawing again after End, on a device replaced in place, with the state kept.
    void Resume(QPaintDevice* device);

private:
    struct State {
        Pen pen;
        Brush brush;
        FontSpec font;
        COLORREF textColor = 0;
        COLORREF bkColor = 0x00FFFFFF;
        BkMode bkMode = BkMode::Opaque;
        Rop2 rop = Rop2::CopyPen;
        std::optional<QRegion> clip;
    };
    void ApplyClip();
    bool CopyOpaqueImage(const QPoint& at, const QImage& image);
    void ApplyRop();
    QPen MakePen() const;
    QBrush MakeBrush() const;
    void TouchStroke(const QRect& r);

    QPainter painter_;
    State state_;
    std::vector<State> saved_;
    QPoint current_;
    bool streamingPuts_ = false;
};

// Puts the pictures of a drawing past the caches while it lasts when the pixels it draws are more
// than they hold; the device context's own setting comes back after.
class StreamingScope {
public:
    StreamingScope(DeviceContext& dc, int64_t pixels) : dc_(dc), was_(dc.StreamingPuts()) {
        if (pixels * 4 >= DeviceContext::kStreamingBytes)
            dc.SetStreamingPuts(true);
    }
    ~StreamingScope() { dc_.SetStreamingPuts(was_); }
    StreamingScope(const StreamingScope&) = delete;
    StreamingScope& operator=(const StreamingScope&) = delete;

private:
    DeviceContext& dc_;
    const bool was_;
};

// Draws into a caller's image.
class ImageDeviceContext : public DeviceContext {
public:
    explicit ImageDeviceContext(QImage& image);
    ~ImageDeviceContext() override;
    Kind GetKind() const override { return Kind::Image; }
    DeviceCaps Caps() const override;

private:
    QImage& image_;
};

// Draws into a window's backing image (its last frame) and asks the window to repaint what
// changed, so drawing outside a paint event shows at once.
class WindowDeviceContext : public DeviceContext {
public:
    WindowDeviceContext(QWidget* window, QImage& backing);
    ~WindowDeviceContext() override;
    Kind GetKind() const override { return Kind::Window; }
    DeviceCaps Caps() const override;
    // Drawing stops while the window draws into its backing image itself or replaces it (an
    // image takes one painter at a time), and goes on after, into the image then in place, with
    // the state kept.
    void PauseDrawing();
    void ResumeDrawing();

protected:
    void Touched(const QRect& deviceRect) override;

private:
    QWidget* window_;
    QImage& backing_;
    QRect dirty_;
};

// Draws onto the current page of a printer, in the printer's device pixels with the origin at
// the printable area.
class PrinterDeviceContext : public DeviceContext {
public:
    explicit PrinterDeviceContext(QPrinter& printer);
    ~PrinterDeviceContext() override;
    Kind GetKind() const override { return Kind::Printer; }
    DeviceCaps Caps() const override;
    // The printer's capabilities without drawing on it (no document is started).
    static DeviceCaps CapsOf(const QPrinter& printer);

    // Ends the page and starts the next one; false when the printer cannot.
    bool NewPage();
    // Where device point (0, 0) of the calls lies on the printable area from now on; text,
    // figures, pictures and clip rectangles set afterwards are all moved by it.
    void SetViewportOrigin(const QPoint& origin);

private:
    QPrinter& printer_;
};

} // namespace Platform
