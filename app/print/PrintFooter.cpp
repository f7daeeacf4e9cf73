/*
 * Measures and draws the scale and the notice under a printed map. LayoutPrintFooter comes first,
 * with the same notice and scaleBar as the drawing, because it reserves the height that the
 * drawing uses up. DrawPrintScale then takes the lowest strip and DrawPrintCopyright the one
 * above, each finding its place through footer.bottom. Heights are measured in the font selected
 * on the canvas, so that font must match between layout and drawing.
 */
#include "PrintFooter.h"

#include "platform/ScaleBar.h"

#include <algorithm>
#include <cmath>

namespace MapPrint {

namespace {

constexpr COLORREF kBlack = TALVORA_RGB(0, 0, 0);
constexpr COLORREF kWhite = TALVORA_RGB(255, 255, 255);

int TextHeight(Platform::DeviceContext& dc, const QString& text) {
    return dc.TextExtent(text).height();
}

QStringList NoticeLines(const QString& notice) {
    // Splitting an empty string would give one empty line and reserve height for it.
    return notice.isEmpty() ? QStringList() : notice.split(QStringLiteral("\r\n"));
}

QString ScaleText(uint32_t scale) {
    return QStringLiteral("1:%1").arg(scale);
}

// Draws the text with its top at y, centred on x.
void CentredAt(Platform::DeviceContext& dc, int x, int y, const QString& text) {
    dc.TextOut(x - dc.TextExtent(text).width() / 2, y, text);
}

bool DrawScaleBar(FooterInfo& footer, double g) {
    Platform::DeviceContext& dc = *footer.canvas;
    SetFooterFont(dc, Platform::BkMode::Opaque);
    const QSize digits = dc.TextExtent(QStringLiteral("8888"));
    const int h = TextHeight(dc, QStringLiteral("X"));
    const QString scale = ScaleText(footer.scale);
    const QString title = QStringLiteral("Maßstab");
    // The 2 * h leaves one text height before the labels and one after them.
    const int labelWidth =
        std::max(dc.TextExtent(scale).width(), dc.TextExtent(title).width()) + 2 * h;
    const RECT& form = *footer.formArea;
    const std::optional<ScaleBarLayout> bar = LayoutScaleBar(
        g, digits.width() + digits.height(), labelWidth, footer.right, form.right - form.left);
    // Returns before anything is drawn, so the caller can put the scale line here.
    if (!bar)
        return false;
    const int b = footer.bottom;
    // QRect's corner points are both inside, hence the - 1. The lowest half text height stays
    // unfilled as a margin.
    dc.FillRect(QRect(QPoint(bar->x0, b - int(3.5 * h)),
                      QPoint(bar->x0 + bar->width - 1, b - int(0.5 * h) - 1)),
                kWhite);
    dc.SetPen({Platform::PenStyle::Solid, 1, kBlack});
    // The middle of slot i: with x0 10 and p 40, x(0) is 30 and x(1) is 70.
    const auto x = [&](int i) { return int(bar->x0 + (i + 0.5) * bar->p); };
    for (int i = 0; i < bar->n; ++i) {
        // Slot 0 carries the unit instead of a number, so n slots give n - 1 boxes.
        if (i == 0) {
            CentredAt(dc, x(0), b - 2 * h, QString::fromLatin1(bar->unit));
            continue;
        }
        // With u 50 the labels read 50, 100, 150, each under the right end of its box; the first
        // box is black, the next white.
        CentredAt(dc, x(i), b - 2 * h, QString::number(static_cast<long>(i * bar->u)));
        dc.SetBrush({Platform::BrushStyle::Solid, i % 2 == 1 ? kBlack : kWhite});
        dc.Rectangle(QRect(QPoint(x(i - 1), b - 3 * h), QPoint(x(i) - 1, b - 2 * h - 1)));
    }
    const int textLeft = int(bar->x0 + bar->n * bar->p) + h;
    dc.TextOut(textLeft, b - 3 * h, title);
    dc.TextOut(textLeft, b - 2 * h, scale);
    return true;
}

} // namespace

void SetFooterFont(Platform::DeviceContext& dc, Platform::BkMode mode) {
    Platform::FontSpec font;
    font.family = QStringLiteral("Arial");
    // A point is 1/72 inch: at 600 dpi, 8 points give 66.7, rounded to 67 pixels.
    font.pixelHeight = int(std::lround(8 * dc.Caps().dpiY / 72.0));
    font.pointSize = 8;
    dc.SetFont(font);
    dc.SetTextColor(kBlack);
    dc.SetBkColor(kWhite);
    dc.SetBkMode(mode);
}

int FooterScaleHeight(Platform::DeviceContext& dc, bool scaleBar) {
    const int h = TextHeight(dc, QStringLiteral("X"));
    // For an "X" 20 pixels high this is 70 with a bar and 40 without.
    return scaleBar ? int(3.5 * h) : 2 * h;
}

void LayoutPrintFooter(FooterInfo& footer, const QString& notice) {
    Platform::DeviceContext& dc = *footer.canvas;
    SetFooterFont(dc, Platform::BkMode::Transparent);
    double height = 0;
    const QStringList lines = NoticeLines(notice);
    for (qsizetype i = 0; i < lines.size(); ++i)
        height += (i == 0 ? 1.5 : 1.0) * TextHeight(dc, lines[i]);
    height += FooterScaleHeight(dc, footer.scaleBar);
    const int formHeight = footer.formArea->bottom - footer.formArea->top;
    // In a form area 1000 high, a box of 900 with a footer of 150 ends at 1000, not 1050.
    footer.bottom = footer.top + std::min(formHeight, footer.bottom - footer.top + int(height));
}

void DrawCenteredLinesUpwards(FooterInfo& footer, const QStringList& lines) {
    Platform::DeviceContext& dc = *footer.canvas;
    const int boxWidth = footer.right - footer.left;
    for (qsizetype i = lines.size() - 1; i >= 0; --i) {
        const QSize extent = dc.TextExtent(lines[i]);
        footer.bottom -= i == lines.size() - 1 ? int(1.5 * extent.height()) : extent.height();
        // A line wider than the box starts at its left edge, so its beginning stays readable.
        const int x =
            extent.width() > boxWidth ? footer.left : footer.left + (boxWidth - extent.width()) / 2;
        dc.TextOut(x, footer.bottom, lines[i]);
    }
}

void DrawPrintScale(FooterInfo& footer, double groundSize) {
    if (!footer.scaleBar || !DrawScaleBar(footer, groundSize)) {
        // The line takes the place of the bar; the bottom moves by the scale's height only.
        FooterInfo line = footer;
        DrawCenteredLinesUpwards(line, {QStringLiteral("Maßstab 1 : %1").arg(footer.scale)});
    }
    footer.bottom -= FooterScaleHeight(*footer.canvas, footer.scaleBar);
}

void DrawPrintCopyright(FooterInfo& footer, const QString& notice) {
    SetFooterFont(*footer.canvas, Platform::BkMode::Opaque);
    DrawCenteredLinesUpwards(footer, NoticeLines(notice));
}

std::optional<ScaleBarLayout> LayoutScaleBar(double groundSize, int w0, int labelWidth,
                                             int boxRight, int formWidth) {
    const std::optional<Platform::ScaleBarStep> step = Platform::ScaleBarStepFor(groundSize, w0);
    if (!step)
        return std::nullopt;
    ScaleBarLayout bar;
    bar.step = step->metres;
    bar.p = step->pixels;
    bar.unit = step->unit;
    // A step of 2000 metres with 0.001 units per metre is labelled 2.
    bar.u = step->metres * step->perMetre;
    const double fitting = std::floor((boxRight - labelWidth) / bar.p);
    // With boxRight 1050, labelWidth 200 and p 100, 8 slots fit: the width is 1000 and x0 is 25.
    if (fitting >= 5) {
        bar.n = int(std::min(fitting, 11.0));
        bar.width = int(labelWidth + bar.n * bar.p);
        bar.x0 = (boxRight - bar.width) / 2;
    } else {
        // With boxRight 600 only 4 would fit, so a form width of 1200 is used: 10 is cut to 5 and
        // the width is 700. The lower limit prevents a negative count when the labels alone are
        // too wide.
        bar.n = int(std::clamp(std::floor((formWidth - labelWidth) / bar.p), 0.0, 5.0));
        bar.width = int(labelWidth + bar.n * bar.p);
        bar.x0 = 0;
    }
    return bar;
}

} // namespace MapPrint
