#include "PrintFooter.h"

#include "PrintMetrics.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace Engine {

namespace {

constexpr COLORREF kBlack = TALVORA_RGB(0, 0, 0);
constexpr COLORREF kWhite = TALVORA_RGB(255, 255, 255);

} // namespace

FooterLayout LayoutFooter(const FooterInput& input,
                          const std::function<QSize(const QString&)>& extent) {
    FooterLayout footer;
    const int bottom = input.area.bottom() + 1;
    const auto centred = [&](const QString& text, int y) {
        return FooterText{QPoint(std::max(0, (input.area.width() - extent(text).width()) / 2), y),
                          text};
    };

    // Page text: bottom-up from the last line, the first placed two line heights above the
    // area's bottom, or right above the scale bar's box (`barTop`), which would hide it. Answers
    // the top of the highest line.
    const auto placePageText = [&](std::optional<int> barTop) {
        int above = bottom;
        const QStringList lines =
            input.pageText.split(QRegularExpression(QStringLiteral("[\r\n]")), Qt::SkipEmptyParts);
        for (qsizetype i = lines.size() - 1; i >= 0; --i) {
            const int height = extent(lines[i]).height();
            const int y = i < lines.size() - 1 ? above - height
                          : barTop             ? *barTop - height
                                               : bottom - 2 * height;
            footer.pageText.insert(footer.pageText.begin(), centred(lines[i], y));
            above = y;
        }
        return above;
    };

    if (!input.denominator) {
        placePageText(std::nullopt);
        return footer;
    }
    const QString scale = QStringLiteral("1:%1").arg(*input.denominator);
    if (!input.scaleBar) {
        const int above = placePageText(std::nullopt);
        const QString line = QStringLiteral("Maßstab ") + scale;
        footer.scaleTexts.push_back(centred(line, above - 2 * extent(line).height()));
        return footer;
    }

    const QSize digits = extent(QStringLiteral("8888"));
    const int h = digits.height();
    const auto step = ScaleBarStepFor(input.metresPerPixel, digits.width() + h);
    if (!step) {
        placePageText(std::nullopt);
        return footer;
    }
    const double s = step->pixels;
    const QString title = QStringLiteral("Maßstab");
    const int scaleWidth = extent(scale).width();
    const int labelWidth = std::max(scaleWidth, extent(title).width()) + 2 * h;

    // As many steps as fit beside the labels; a bar of more than four is centred on the area,
    // a shorter one may use the page's width from its left edge, up to eleven steps.
    int n = int(std::floor((input.area.right() + 1 - labelWidth) / s));
    int left = 0;
    if (n > 4) {
        left = input.area.left() + int((input.area.width() - (labelWidth + n * s)) / 2);
    } else {
        n = std::clamp(int(std::floor((input.pageWidth - labelWidth) / s)), 0, 11);
    }
    const int groupRight = left + int(std::lround(labelWidth + n * s));
    footer.barBackground =
        QRect(QPoint(left, bottom - int(3.5 * h)), QPoint(groupRight - 1, bottom - h / 2 - 1));
    placePageText(footer.barBackground->top());

    const auto x = [&](int i) { return left + int(std::lround((i + 0.5) * s)); };
    const int labelTop = bottom - 2 * h;
    for (int i = 0; i < n; ++i) {
        QString label = i == 0 ? QString::fromLatin1(step->unit)
                               : QString::number(std::lround(i * step->metres * step->perMetre));
        footer.scaleTexts.push_back({QPoint(x(i) - extent(label).width() / 2, labelTop), label});
        if (i > 0)
            footer.steps.push_back(
                {QRect(QPoint(x(i - 1), bottom - 3 * h), QPoint(x(i), bottom - 2 * h)),
                 i % 2 == 1});
    }
    // "Maßstab" over the denominator, both ending where the denominator's width beyond the bar
    // ends.
    const int textRight = left + scaleWidth + int(std::lround(n * s));
    footer.scaleTexts.push_back({QPoint(textRight - extent(title).width(), bottom - 3 * h), title});
    footer.scaleTexts.push_back({QPoint(textRight - scaleWidth, labelTop), scale});
    return footer;
}

void DrawFooter(Platform::DeviceContext& dc, const FooterLayout& footer, COLORREF background) {
    dc.SetTextColor(kBlack);
    dc.SetBkColor(background);
    dc.SetBkMode(Platform::BkMode::Opaque);
    for (const FooterText& text : footer.pageText)
        dc.TextOut(text.at.x(), text.at.y(), text.text);
    if (footer.barBackground)
        dc.FillRect(*footer.barBackground, background);
    dc.SetPen({Platform::PenStyle::Solid, 1, kBlack});
    for (const FooterStep& step : footer.steps) {
        dc.SetBrush({Platform::BrushStyle::Solid, step.black ? kBlack : kWhite});
        // The device leaves a rectangle's right and bottom edges outside the figure.
        dc.Rectangle(step.rect.adjusted(0, 0, 1, 1));
    }
    for (const FooterText& text : footer.scaleTexts)
        dc.TextOut(text.at.x(), text.at.y(), text.text);
}

} // namespace Engine
