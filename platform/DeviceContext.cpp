/*
 * Draws through one QPainter while keeping the selected pen, brush, font, colours, raster
 * operation and clip in a state of its own. Clip and raster operation are passed to the painter as
 * soon as they change; pen and brush are built when a figure is drawn. Bitmaps are scaled into an
 * opaque image, which is copied straight into the target where possible and otherwise painted.
 * Drawing calls report the area they changed, and the window kind gathers these areas and asks for
 * a repaint when it is destroyed.
 */
#include "DeviceContext.h"

#include <QFontMetrics>
#include <QPrinter>
#include <QWidget>

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Platform {

QColor ToQColor(COLORREF c) {
    return QColor(TALVORA_GetRValue(c), TALVORA_GetGValue(c), TALVORA_GetBValue(c));
}

COLORREF ToColorRef(QColor c) {
    return TALVORA_RGB(c.red(), c.green(), c.blue());
}

// A bottom-up bitmap stores its last row first: with 3 rows, picture row 0 is stored row 2. The
// offset is computed in ptrdiff_t so that large bitmaps do not overflow an int. The caller keeps y
// within 0 to Rows() - 1.
const uint8_t* DibView::Row(int y) const {
    const int stride = Stride(width, bitCount);
    const int stored = height > 0 ? Rows() - 1 - y : y;
    return bits + static_cast<std::ptrdiff_t>(stored) * stride;
}

QRgb DibView::Pixel(int x, int y) const {
    const uint8_t* row = Row(y);
    auto fromPalette = [this](unsigned index) -> QRgb {
        if (index >= palette.size())
            return qRgb(0, 0, 0);
        const RGBQUAD& q = palette[index];
        return qRgb(q.rgbRed, q.rgbGreen, q.rgbBlue);
    };
    switch (bitCount) {
    case 1:
        // The leftmost pixel sits in the highest bit: x = 10 reads byte 1, bit 5.
        return fromPalette((row[x >> 3] >> (7 - (x & 7))) & 1);
    case 4:
        // Two pixels share a byte, the even x in the upper half and the odd x in the lower.
        return fromPalette((x & 1) ? (row[x >> 1] & 0x0F) : (row[x >> 1] >> 4));
    case 8:
        return fromPalette(row[x]);
    case 24: {
        const uint8_t* p = row + 3 * x;
        // The bytes of a 24-bit pixel lie in memory as blue, green, red.
        return qRgb(p[2], p[1], p[0]);
    }
    default:
        return qRgb(0, 0, 0);
    }
}

DeviceContext::DeviceContext(QPaintDevice* device) {
    painter_.begin(device);
}

DeviceContext::~DeviceContext() {
    End();
}

// Runs twice for the derived kinds, from their own destructor and from the base's, so an already
// ended painter is left alone.
void DeviceContext::End() {
    if (painter_.isActive())
        painter_.end();
}

// begin() gives the painter fresh defaults, so clip and raster operation are applied again from
// state_. Pen and brush need no such step because Painter() sets them before each figure.
void DeviceContext::Resume(QPaintDevice* device) {
    const QPainter::RenderHints hints = painter_.renderHints();
    painter_.begin(device);
    painter_.setRenderHints(hints);
    ApplyClip();
    ApplyRop();
}

// The setters for pen and brush only store their values; this is where they reach the painter.
// Figures therefore have to fetch the painter here, while fills, pictures and text use painter_
// directly and bring their own colours.
QPainter& DeviceContext::Painter() {
    painter_.setPen(MakePen());
    painter_.setBrush(MakeBrush());
    return painter_;
}

// Nearest source index for each destination index: floor((i + 0.5) * srcLen / dstLen),
// computed exactly in integers and kept inside the source range.
static std::vector<int> SampleMap(int dstLen, int srcStart, int srcLen) {
    std::vector<int> map(static_cast<size_t>(dstLen));
    for (int i = 0; i < dstLen; ++i) {
        // Stretching 2 pixels to 4 gives 2/8, 6/8, 10/8 and 14/8, so sources 0, 0, 1, 1; shrinking
        // 4 to 2 picks sources 1 and 3. The 64-bit product cannot overflow for int lengths.
        const long long num = (2LL * i + 1) * srcLen;
        const int s = static_cast<int>(num / (2LL * dstLen));
        map[static_cast<size_t>(i)] = srcStart + std::min(s, srcLen - 1);
    }
    return map;
}

// False means the bitmap or the request cannot be drawn: no bits, an unsupported depth, or a
// source rectangle that is empty or reaches beyond the picture. The source is not trimmed, since
// that would change the scale.
bool DeviceContext::BlitDib(const QRect& dest, const DibView& dib, const QRect& src) {
    if (!dib.bits || dib.width <= 0 || dib.Rows() <= 0 || dest.isEmpty())
        return false;
    if (dib.bitCount != 1 && dib.bitCount != 4 && dib.bitCount != 8 && dib.bitCount != 24)
        return false;
    const QRect inside = src.intersected(QRect(0, 0, dib.width, dib.Rows()));
    if (inside != src || src.isEmpty())
        return false;

    // Only the destination pixels that can show are converted.
    QRect visible = dest;
    if (state_.clip)
        visible = visible.intersected(state_.clip->boundingRect());
    if (painter_.device())
        visible = visible.intersected(
            QRect(0, 0, painter_.device()->width(), painter_.device()->height()));
    // Nothing to show is a success, not a refusal.
    if (visible.isEmpty())
        return true;

    // The maps span the whole destination rather than its visible part, so clipping never shifts
    // the sampling. With dest starting at -10 and the visible part at 0, the first output column
    // reads cols[10].
    const std::vector<int> cols = SampleMap(dest.width(), src.left(), src.width());
    const std::vector<int> rows = SampleMap(dest.height(), src.top(), src.height());
    QImage out(visible.size(), QImage::Format_RGB32);
    for (int y = 0; y < visible.height(); ++y) {
        const int sy = rows[static_cast<size_t>(visible.top() - dest.top() + y)];
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < visible.width(); ++x)
            line[x] = dib.Pixel(cols[static_cast<size_t>(visible.left() - dest.left() + x)], sy);
    }
    // The image is Format_RGB32, which CopyOpaqueImage requires for its direct copy.
    DrawImage(visible.topLeft(), out);
    return true;
}

// Pictures replace what lies below them whatever raster operation is selected: the direct copy
// ignores it, and the painter path switches to SourceOver and restores the old mode afterwards.
// The clip still applies on both paths.
void DeviceContext::DrawImage(const QPoint& at, const QImage& image) {
    if (!CopyOpaqueImage(at, image)) {
        painter_.save();
        painter_.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter_.drawImage(at, image);
        painter_.restore();
    }
    Touched(QRect(at, image.size()));
}

namespace {

// Copies a row of pixels with its whole 64-byte target lines written past the caches. The
// partial lines at either end are copied through the cache, so that no line is written both
// ways (a line part streamed, part cached costs a read of memory).
void StreamRow(uchar* to, const uchar* from, size_t bytes) {
#if defined(__SSE2__)
    // Bytes up to the next 64-byte boundary: an address ending in 0x50 gives 48. The minimum keeps
    // a short row from being overrun. The boundary also meets the 16-byte alignment that
    // _mm_stream_si128 demands of its target; the source may lie anywhere.
    const size_t head = std::min(bytes, size_t(-reinterpret_cast<uintptr_t>(to) & 63));
    std::memcpy(to, from, head);
    size_t i = head;
    for (; i + 64 <= bytes; i += 64) {
        const auto* s = reinterpret_cast<const __m128i*>(from + i);
        auto* d = reinterpret_cast<__m128i*>(to + i);
        const __m128i a = _mm_loadu_si128(s), b = _mm_loadu_si128(s + 1);
        const __m128i c = _mm_loadu_si128(s + 2), e = _mm_loadu_si128(s + 3);
        _mm_stream_si128(d, a);
        _mm_stream_si128(d + 1, b);
        _mm_stream_si128(d + 2, c);
        _mm_stream_si128(d + 3, e);
    }
    std::memcpy(to + i, from + i, bytes - i);
#else
    std::memcpy(to, from, bytes);
#endif
}

// Makes the streamed rows visible to every reader before anything written after them.
void EndStreaming() {
#if defined(__SSE2__)
    _mm_sfence();
#endif
}

} // namespace

// An opaque picture put untransformed onto a true-colour image changes its pixels to the
// picture's own, so its rows are copied straight into the image within the clip: the same pixels
// the painter would give, without its cost per call, which dominates for many small pictures.
// The painter writes into the image's memory as it stands, shared or not; so does the copy.
bool DeviceContext::CopyOpaqueImage(const QPoint& at, const QImage& image) {
    // Each condition rules out a case where plain copying would differ from painting: pixels with
    // alpha, a target that is not an image, opacity, a transform, another pixel layout or a scaled
    // pixel ratio. False tells DrawImage to use the painter.
    QPaintDevice* device = painter_.device();
    if (image.format() != QImage::Format_RGB32 || !device ||
        device->devType() != QInternal::Image || painter_.opacity() != 1.0 ||
        painter_.deviceTransform().type() != QTransform::TxNone)
        return false;
    auto* target = static_cast<QImage*>(device);
    if ((target->format() != QImage::Format_RGB32 &&
         target->format() != QImage::Format_ARGB32_Premultiplied) ||
        target->devicePixelRatio() != 1.0 || image.devicePixelRatio() != 1.0)
        return false;
    // Trimming to the target keeps the pointer arithmetic below within its memory. An empty area
    // answers true, because there is nothing left for the painter to do.
    const QRect area = QRect(at, image.size()).intersected(target->rect());
    if (area.isEmpty())
        return true;
    // constBits() gives the address without detaching; bits() on a shared image would make a copy
    // and could leave the painter with the old memory.
    uchar* bits = const_cast<uchar*>(target->constBits());
    const qsizetype targetStride = target->bytesPerLine();
    // The threshold of 4 << 20 bytes is reached by 1024 x 1024 pixels at 4 bytes each. The size is
    // taken before the clip is applied.
    const bool streaming =
        streamingPuts_ || qsizetype(area.width()) * area.height() * 4 >= kStreamingBytes;
    const auto copy = [&](const QRect& r) {
        const size_t bytes = size_t(r.width()) * 4;
        for (int y = r.top(); y <= r.bottom(); ++y) {
            uchar* to = bits + y * targetStride + qsizetype(r.left()) * 4;
            // Target coordinates are turned back into picture coordinates: a picture put at x = -5
            // is read from its column 5 for target column 0.
            const uchar* from = image.constScanLine(y - at.y()) + size_t(r.left() - at.x()) * 4;
            if (streaming)
                StreamRow(to, from, bytes);
            else
                std::memcpy(to, from, bytes);
        }
    };
    if (!state_.clip) {
        copy(area);
    } else {
        // The rectangles of a QRegion do not overlap, so no pixel is copied twice.
        for (const QRect& r : *state_.clip)
            if (const QRect part = r.intersected(area); !part.isEmpty())
                copy(part);
    }
    if (streaming)
        EndStreaming();
    return true;
}

void DeviceContext::ApplyClip() {
    if (state_.clip) {
        // Once clipping was turned off, a region of more than one rectangle set without turning
        // it on first does not hold wide pens.
        painter_.setClipping(true);
        painter_.setClipRegion(*state_.clip);
    } else {
        painter_.setClipping(false);
    }
}

// Without a clip, the rectangle itself becomes the clip. An intersection that comes out empty
// stays a set but empty region, which hides everything, unlike an unset clip, which hides nothing.
void DeviceContext::IntersectClipRect(const QRect& r) {
    state_.clip = state_.clip ? state_.clip->intersected(r) : QRegion(r);
    ApplyClip();
}

void DeviceContext::ExcludeClipRect(const QRect& r) {
    const QRect all(0, 0, painter_.device() ? painter_.device()->width() : 0,
                    painter_.device() ? painter_.device()->height() : 0);
    // "No clip" has nothing to subtract from, so the whole device area stands in for it.
    state_.clip = (state_.clip ? *state_.clip : QRegion(all)).subtracted(r);
    ApplyClip();
}

void DeviceContext::SelectClipRegion(const std::optional<QRegion>& region) {
    state_.clip = region;
    ApplyClip();
}

QRect DeviceContext::ClipBox() const {
    const QRect all(0, 0, painter_.device() ? painter_.device()->width() : 0,
                    painter_.device() ? painter_.device()->height() : 0);
    // A clip may reach beyond the device, so its bounding box is cut to the device area. Holes and
    // gaps in the region do not show in the answer.
    return state_.clip ? state_.clip->boundingRect().intersected(all) : all;
}

// Answers the new depth, 1 for the first call, which Restore accepts as its level. The current
// position of MoveTo and LineTo is not part of the saved state.
int DeviceContext::Save() {
    saved_.push_back(state_);
    return static_cast<int>(saved_.size());
}

bool DeviceContext::Restore(int level) {
    // Negative levels count back from the top: after three saves, -1 becomes 3 and -3 becomes 1.
    // Level 0 and -4 fall outside the range and are refused with the state unchanged.
    if (level < 0)
        level = static_cast<int>(saved_.size()) + 1 + level;
    if (level < 1 || level > static_cast<int>(saved_.size()))
        return false;
    state_ = saved_[static_cast<size_t>(level - 1)];
    // Drops the restored level and those above it, so Restore(1) after three saves empties the
    // stack.
    saved_.resize(static_cast<size_t>(level - 1));
    ApplyClip();
    ApplyRop();
    return true;
}

void DeviceContext::SetPen(const Pen& pen) {
    state_.pen = pen;
}
void DeviceContext::SetBrush(const Brush& brush) {
    state_.brush = brush;
}
void DeviceContext::SetFont(const FontSpec& font) {
    state_.font = font;
}
void DeviceContext::SetTextColor(COLORREF c) {
    state_.textColor = c;
}
void DeviceContext::SetBkColor(COLORREF c) {
    state_.bkColor = c;
}
void DeviceContext::SetBkMode(BkMode mode) {
    state_.bkMode = mode;
}

void DeviceContext::SetRop2(Rop2 rop) {
    state_.rop = rop;
    ApplyRop();
}

void DeviceContext::ApplyRop() {
    // A window context counts as raster too, since it paints into its backing image. Other devices
    // fall back to SourceOver.
    const bool raster = painter_.device() && painter_.device()->devType() == QInternal::Image;
    QPainter::CompositionMode mode = QPainter::CompositionMode_SourceOver;
    if (raster && state_.rop == Rop2::Not)
        mode = QPainter::RasterOp_NotDestination;
    else if (raster && state_.rop == Rop2::XorPen)
        mode = QPainter::RasterOp_SourceXorDestination;
    painter_.setCompositionMode(mode);
}

QPen DeviceContext::MakePen() const {
    const Pen& p = state_.pen;
    if (p.style == PenStyle::Null)
        return QPen(Qt::NoPen);
    QPen pen(ToQColor(p.color));
    // Widths of 0 or less are drawn one pixel wide.
    pen.setWidth(std::max(1, p.width));
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    switch (p.style) {
    case PenStyle::Dash:
        pen.setStyle(Qt::DashLine);
        break;
    case PenStyle::Dot:
        pen.setStyle(Qt::DotLine);
        break;
    case PenStyle::DashDot:
        pen.setStyle(Qt::DashDotLine);
        break;
    case PenStyle::DashDotDot:
        pen.setStyle(Qt::DashDotDotLine);
        break;
    default:
        pen.setStyle(Qt::SolidLine);
        break;
    }
    if (pen.width() == 1)
        pen.setCapStyle(Qt::SquareCap);
    return pen;
}

bool IsHatch(BrushStyle style) {
    return style != BrushStyle::Solid && style != BrushStyle::Null;
}

QBrush DeviceContext::MakeBrush() const {
    const QColor color = ToQColor(state_.brush.color);
    switch (state_.brush.style) {
    case BrushStyle::Solid:
        return QBrush(color);
    case BrushStyle::Null:
        return QBrush(Qt::NoBrush);
    case BrushStyle::Horizontal:
        return QBrush(color, Qt::HorPattern);
    case BrushStyle::Vertical:
        return QBrush(color, Qt::VerPattern);
    case BrushStyle::ForwardDiagonal:
        return QBrush(color, Qt::FDiagPattern);
    case BrushStyle::BackwardDiagonal:
        return QBrush(color, Qt::BDiagPattern);
    case BrushStyle::Cross:
        return QBrush(color, Qt::CrossPattern);
    case BrushStyle::DiagonalCross:
        return QBrush(color, Qt::DiagCrossPattern);
    }
    // Reached only by a value outside the enumeration; it is treated as solid.
    return QBrush(color);
}

void DeviceContext::TouchStroke(const QRect& r) {
    // Half the pen lies outside the figure's bounds, and 2 more pixels leave room for caps and
    // rounding: a width of 5 grows the area by 4. Normalising comes first because a line drawn up
    // or to the left gives a rectangle with negative size.
    const int grow = state_.pen.width / 2 + 2;
    Touched(r.normalized().adjusted(-grow, -grow, grow, grow));
}

// Takes its colour from the argument and leaves the selected brush alone. No outline is drawn, so
// the touched area needs no margin.
void DeviceContext::FillRect(const QRect& r, COLORREF color) {
    painter_.fillRect(r, ToQColor(color));
    Touched(r);
}

// Needs an image target, because the painter must read back the pixels there; on other devices
// nothing is drawn or reported. The black passed to fillRect has no effect on the result, and
// inverting the same area twice brings the old pixels back.
void DeviceContext::InvertRect(const QRect& r) {
    if (!painter_.device() || painter_.device()->devType() != QInternal::Image)
        return;
    painter_.save();
    painter_.setCompositionMode(QPainter::RasterOp_NotDestination);
    painter_.fillRect(r, Qt::black);
    painter_.restore();
    Touched(r);
}

void DeviceContext::MoveTo(int x, int y) {
    current_ = QPoint(x, y);
}

void DeviceContext::LineTo(int x, int y) {
    const QPoint to(x, y);
    Painter().drawLine(current_, to);
    TouchStroke(QRect(current_, to));
    // The end point becomes the next start, so successive calls draw a connected line.
    current_ = to;
}

// A single point draws nothing. The current position used by LineTo is neither read nor moved.
void DeviceContext::Polyline(std::span<const QPoint> points) {
    if (points.size() < 2)
        return;
    Painter().drawPolyline(points.data(), static_cast<int>(points.size()));
    TouchStroke(QPolygon(QList<QPoint>(points.begin(), points.end())).boundingRect());
}

void DeviceContext::Polygon(std::span<const QPoint> points) {
    if (points.size() < 2)
        return;
    // Odd-even filling leaves areas enclosed twice empty, such as the middle of a five-pointed
    // star drawn in one stroke. The outline is closed from the last point to the first.
    Painter().drawPolygon(points.data(), static_cast<int>(points.size()), Qt::OddEvenFill);
    TouchStroke(QPolygon(QList<QPoint>(points.begin(), points.end())).boundingRect());
}

// A 10 x 10 rectangle at the origin is passed on as 9 x 9, and a one-pixel outline then covers
// columns and rows 0 to 9.
void DeviceContext::Rectangle(const QRect& r) {
    // Like GDI, the rectangle's right and bottom edges lie outside the figure.
    Painter().drawRect(r.adjusted(0, 0, -1, -1));
    TouchStroke(r);
}

void DeviceContext::Ellipse(const QRect& r) {
    Painter().drawEllipse(r.adjusted(0, 0, -1, -1));
    TouchStroke(r);
}

static QFont MakeFont(const FontSpec& spec) {
    QFont font(spec.family);
    // Qt takes only pixel sizes above zero. The height is given in pixels, so the device's
    // resolution does not change it, and the point size of the spec is not used.
    font.setPixelSize(std::max(1, spec.pixelHeight));
    font.setBold(spec.bold);
    font.setItalic(spec.italic);
    font.setUnderline(spec.underline);
    return font;
}

// Uses the same font and device metrics as TextOut, so the answer is the size of the background
// box drawn there. Escapement is not counted: the size is that of the unrotated text.
QSize DeviceContext::TextExtent(const QString& text) {
    const QFontMetrics metrics(MakeFont(state_.font), painter_.device());
    return QSize(metrics.horizontalAdvance(text), metrics.height());
}

void DeviceContext::TextOut(int x, int y, const QString& text) {
    const QFont font = MakeFont(state_.font);
    const QFontMetrics metrics(font, painter_.device());
    const QRect box(0, 0, metrics.horizontalAdvance(text), metrics.height());
    painter_.save();
    // Moving before rotating makes (x, y) the pivot as well as the top left corner of the box. Qt
    // turns clockwise for positive angles, hence the minus sign: an escapement of 900 becomes -90
    // degrees.
    painter_.translate(x, y);
    if (state_.font.escapement != 0)
        painter_.rotate(-state_.font.escapement / 10.0);
    if (state_.bkMode == BkMode::Opaque)
        painter_.fillRect(box, ToQColor(state_.bkColor));
    painter_.setFont(font);
    painter_.setPen(ToQColor(state_.textColor));
    // drawText expects the baseline, which lies the font's ascent below the top of the box.
    painter_.drawText(QPoint(0, metrics.ascent()), text);
    // Taken before restore(), while the rotation is still set; the result is the upright rectangle
    // around the turned box.
    const QRect touched = painter_.transform().mapRect(box);
    painter_.restore();
    Touched(touched);
}

// --- kinds ---

ImageDeviceContext::ImageDeviceContext(QImage& image) : DeviceContext(&image), image_(image) {}

ImageDeviceContext::~ImageDeviceContext() {
    End();
}

DeviceCaps ImageDeviceContext::Caps() const {
    DeviceCaps caps;
    // Dots per metre become dots per inch: 11811 * 0.0254 is 299.9994, rounded to 300. An image
    // that carries no resolution keeps the default of 96.
    if (image_.dotsPerMeterX() > 0)
        caps.dpiX = qRound(image_.dotsPerMeterX() * 0.0254);
    if (image_.dotsPerMeterY() > 0)
        caps.dpiY = qRound(image_.dotsPerMeterY() * 0.0254);
    caps.width = caps.physicalWidth = image_.width();
    caps.height = caps.physicalHeight = image_.height();
    return caps;
}

WindowDeviceContext::WindowDeviceContext(QWidget* window, QImage& backing)
    : DeviceContext(&backing), window_(window), backing_(backing) {}

WindowDeviceContext::~WindowDeviceContext() {
    // The painter lets go of the backing image before the repaint is requested. One update covers
    // all that was drawn during the context's life.
    End();
    if (window_ && !dirty_.isEmpty())
        window_->update(dirty_);
}

void WindowDeviceContext::PauseDrawing() {
    End();
}

// backing_ is a reference, so an image assigned to it during the pause is the one drawn on now. It
// may be smaller than before, hence the trimmed dirty area.
void WindowDeviceContext::ResumeDrawing() {
    Resume(&backing_);
    dirty_ = dirty_.intersected(backing_.rect());
}

void WindowDeviceContext::Touched(const QRect& deviceRect) {
    // One bounding rectangle is kept, so two small changes in opposite corners repaint everything
    // between them.
    dirty_ = dirty_.united(deviceRect.intersected(backing_.rect()));
}

DeviceCaps WindowDeviceContext::Caps() const {
    DeviceCaps caps;
    // Resolution comes from the window but the size from the backing image, which is what drawing
    // lands on. Without a window, the default resolution stays.
    if (window_) {
        caps.dpiX = window_->logicalDpiX();
        caps.dpiY = window_->logicalDpiY();
    }
    caps.width = caps.physicalWidth = backing_.width();
    caps.height = caps.physicalHeight = backing_.height();
    return caps;
}

// Starting the painter on a printer can fail, so the hint is set only on an active one.
PrinterDeviceContext::PrinterDeviceContext(QPrinter& printer)
    : DeviceContext(&printer), printer_(printer) {
    // Pictures reach paper and PDF files in their exact colours; a PDF would store them lossily.
    if (Painter().isActive())
        Painter().setRenderHint(QPainter::LosslessImageRendering);
}

PrinterDeviceContext::~PrinterDeviceContext() {
    End();
}

DeviceCaps PrinterDeviceContext::Caps() const {
    return CapsOf(printer_);
}

DeviceCaps PrinterDeviceContext::CapsOf(const QPrinter& printer) {
    DeviceCaps caps;
    caps.dpiX = printer.logicalDpiX();
    caps.dpiY = printer.logicalDpiY();
    const QRectF page = printer.pageRect(QPrinter::DevicePixel);
    const QRectF paper = printer.paperRect(QPrinter::DevicePixel);
    caps.width = qRound(page.width());
    caps.height = qRound(page.height());
    caps.physicalWidth = qRound(paper.width());
    caps.physicalHeight = qRound(paper.height());
    // The offset is where the printable area begins on the sheet: a 10 mm left margin at 300 dpi
    // gives 118 pixels.
    caps.offsetX = qRound(page.left() - paper.left());
    caps.offsetY = qRound(page.top() - paper.top());
    return caps;
}

// The painter stays active across the page change, so neither End nor Resume is needed.
bool PrinterDeviceContext::NewPage() {
    return printer_.newPage();
}

void PrinterDeviceContext::SetViewportOrigin(const QPoint& origin) {
    // Replaces the previous origin instead of adding to it, so (0, 0) returns to the corner of the
    // printable area. TextOut's own translation is applied on top.
    Painter().setTransform(QTransform::fromTranslate(origin.x(), origin.y()));
}

} // namespace Platform
