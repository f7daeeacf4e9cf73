#pragma once
// The footer under a printed map area: the scale as a bar (or the line "Maßstab 1 : n") and the
// rights notice above it, both centred in the area's box. The footer is laid out first, which
// makes the box taller by the footer's height as far as the form print area allows; then it is
// drawn from the box's bottom upwards, each part moving the bottom up.

#include "platform/DeviceContext.h"
#include "platform/WinTypes.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace MapPrint {

struct FooterInfo {
    Platform::DeviceContext* canvas = nullptr;
    // Printer pixels relative to the viewport origin.
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    const RECT* formArea = nullptr; // printer pixels
    bool scaleBar = false;
    uint32_t scale = 0;
};

// Black 8-point "Arial" on white with the background mode.
void SetFooterFont(Platform::DeviceContext& dc, Platform::BkMode mode);
// The height the scale takes: 3.5 times the height of "X" with a bar, else twice it.
int FooterScaleHeight(Platform::DeviceContext& dc, bool scaleBar);
// Makes the box taller by the footer (the notice's lines and the scale), at most to the form
// print area's height.
void LayoutPrintFooter(FooterInfo& footer, const QString& notice);
// Draws the lines centred in the box from the last one upwards: the bottom moves up by 1.5
// times the last line's height, then by each further line's own height.
void DrawCenteredLinesUpwards(FooterInfo& footer, const QStringList& lines);
// The scale bar, or the scale line when there is no bar or no step for the ground size (metres
// per printer pixel); then the bottom moves up by FooterScaleHeight.
void DrawPrintScale(FooterInfo& footer, double groundSize);
// The rights notice on white.
void DrawPrintCopyright(FooterInfo& footer, const QString& notice);

// How a scale bar is laid out: its step in metres and printer pixels, the unit and the label
// value of one step, the number of slots, the bar's width and left edge.
struct ScaleBarLayout {
    double step = 0;
    double p = 0;
    const char* unit = "";
    double u = 0;
    int n = 0;
    int width = 0;
    int x0 = 0;
};
// The bar for a ground size (metres per printer pixel), label length w0 (the width of "8888"
// plus its height) and label width L, in a box ending at boxRight: centred with 5 to 11 slots when
// that many fit beside the labels, else over the form print area's width from its left with at
// most 5. Nothing when the ground size gives no step.
std::optional<ScaleBarLayout> LayoutScaleBar(double groundSize, int w0, int labelWidth,
                                             int boxRight, int formWidth);

} // namespace MapPrint
