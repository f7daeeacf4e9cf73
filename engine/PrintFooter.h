#pragma once
// The text a printed map carries at the bottom of its area: the page text, and the scale as a
// line "Maßstab 1:n" or as a bar of alternating black and white steps with their labels.

#include "platform/DeviceContext.h"

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace Engine {

struct FooterInput {
    QRect area;        // the map area on the page, device pixels
    int pageWidth = 0; // device pixels
    QString pageText;  // lines split at CR and LF
    // The printed scale denominator; nothing prints no scale at all.
    std::optional<long> denominator;
    bool scaleBar = false;
    double metresPerPixel = 0;
};

struct FooterText {
    QPoint at; // top-left corner
    QString text;
};

// A step of the scale bar: a black or white box with a black outline.
struct FooterStep {
    QRect rect;
    bool black = false;
};

// Drawn in this order: page text, the scale bar's background box, its steps, the scale texts.
struct FooterLayout {
    std::vector<FooterText> pageText;
    std::optional<QRect> barBackground;
    std::vector<FooterStep> steps;
    std::vector<FooterText> scaleTexts;
};

// Places the footer's parts; `extent` answers the width and height of a text as drawn.
FooterLayout LayoutFooter(const FooterInput& input,
                          const std::function<QSize(const QString&)>& extent);

// Draws the parts with black text on the background colour.
void DrawFooter(Platform::DeviceContext& dc, const FooterLayout& footer, COLORREF background);

} // namespace Engine
