/*
 * Converts size values to text, back from text and to device pixels, and turns a model's stored
 * attributes into the pen, brush, font and text colour of a canvas. The set-up methods read the
 * model without changing it, and they replace out-of-range styles and font sizes at the point of
 * use, so a model may hold values that cannot be drawn directly. Pen widths go through
 * ScaleToCanvas, while font heights are computed from points and a resolution.
 */
#include "AttributeModel.h"

#include "SymbolIcon.h"

#include "map/coords/DrawCoordTransformer.h"
#include "platform/DeviceContext.h"
#include "platform/Numbers.h"
#include "platform/Text.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace UD4 {

namespace {

bool IsBlank(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Returns text.size() when only blanks remain, so the result is a valid start for substr and can
// be compared with the size to detect the end.
size_t SkipBlanks(std::string_view text, size_t i) {
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    return i;
}

int Resolution(const Platform::DeviceCaps& caps) {
    return std::min(caps.dpiX, caps.dpiY);
}

} // namespace

std::string FormatSizeValue(const SizeValue& size) {
    // The shortest of 15 significant digits, as the default floating-point text writes it, with
    // the decimal comma the attribute editor shows; ParseSizeValue reads it back.
    char buffer[64];
    // to_chars ignores the locale, so the decimal separator is a point here and the replacement
    // below finds it: 2.5 metres becomes "2.5", then "2,5 m".
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, size.value, std::chars_format::general, 15);
    std::string number(buffer, result.ptr);
    std::replace(number.begin(), number.end(), '.', ',');
    return number + (size.metres ? " m" : " px");
}

bool ParseSizeValue(const std::string& text, SizeValue& out) {
    std::string number = text;
    // Every comma becomes a point, so a thousands separator is refused: "1.000,5" turns into
    // "1.000.5", the number ends after "1.000" and the rest ".5" is no unit.
    std::replace(number.begin(), number.end(), ',', '.');
    size_t i = SkipBlanks(number, 0);
    bool negative = false;
    // from_chars does not accept a leading plus, so the sign is consumed here and applied after
    // the conversion.
    if (i < number.size() && (number[i] == '+' || number[i] == '-')) {
        negative = number[i] == '-';
        ++i;
    }
    double value = 0;
    const auto result = std::from_chars(number.data() + i, number.data() + number.size(), value);
    if (result.ec != std::errc())
        return false; // no number, or out of range
    if (negative)
        value = -value;
    // Infinity and NaN are read as numbers too; neither is a size.
    if (!std::isfinite(value) || value < 0 || value > kMaxSizeValue)
        return false;
    // The view points into number, which must stay unchanged from here on. For "2,5 m" the rest is
    // " m".
    std::string_view rest(result.ptr,
                          static_cast<size_t>(number.data() + number.size() - result.ptr));
    size_t j = SkipBlanks(rest, 0);
    bool metres = false;
    if (rest.substr(j, 2) == "px") {
        j += 2;
    } else if (rest.substr(j, 1) == "m") {
        metres = true;
        j += 1;
    }
    // Refuses anything after the unit: "5 mm" matches "m" and leaves a second "m". The output is
    // written only after this last test.
    if (SkipBlanks(rest, j) != rest.size())
        return false;
    out = SizeValue{value + 0.0, metres}; // + 0.0 turns -0 into 0
    return true;
}

double SizeValueToPixels(const SizeValue& size, DrawCoordTransformer::BaseDCT& transformer) {
    if (!size.metres)
        return size.value * transformer.GetDeviceScale();
    double ground = 0;
    // The negated comparison also catches NaN, which "ground <= 0" would let through. With 0.5
    // metres per pixel, a size of 10 metres gives 20 pixels.
    if (!DrawCoordTransformer::GetPixelSize(transformer, ground) || !(ground > 0))
        return 0;
    return size.value / ground;
}

int ScreenResolution() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return 96;
    return qRound(std::min(screen->logicalDotsPerInchX(), screen->logicalDotsPerInchY()));
}

int ScaleToCanvas(const Platform::DeviceContext& canvas, int n) {
    // With a 96 dpi screen the divisor is 100, so a width of 3 becomes 3 x 600 / 100 = 18 on a 600
    // dpi canvas. At 96 dpi a width of 20 would shrink to 19, which the maximum below prevents.
    const int scaled =
        Platform::MulDiv(n, Resolution(canvas.Caps()), std::max(ScreenResolution(), 100));
    return std::max(scaled, n);
}

namespace Attribute {

Model::Model() : symbolIcon(SymbolIcon::GetByIndex(0)) {}

// Without a match the result equals customNames.size(), so compare it with the count before using
// it as an index into the names or values.
size_t Model::FindCustomAttribute(const std::string& wanted) const {
    return static_cast<size_t>(std::find(customNames.begin(), customNames.end(), wanted) -
                               customNames.begin());
}

bool Model::IsSet(int id) const {
    // Id -2 maps to bit 1 and id -16 to bit 15. The range test comes first because custom ids are
    // positive and would give a negative shift count.
    return id <= kName && id >= kTextRotation && (setMask & (1u << (-id - 1))) != 0;
}

void Model::MarkSet(int id) {
    if (id <= kName && id >= kTextRotation)
        setMask = static_cast<uint16_t>(setMask | (1u << (-id - 1)));
}

void Model::SetupPen(Platform::DeviceContext& canvas) const {
    // Qt draws every pen's dashes in proportion to its width, as a geometric pen does, so a wide
    // dashed line keeps its pattern.
    static constexpr Platform::PenStyle kStyles[] = {
        Platform::PenStyle::Solid,   Platform::PenStyle::Dash,       Platform::PenStyle::Dot,
        Platform::PenStyle::DashDot, Platform::PenStyle::DashDotDot, Platform::PenStyle::Null};
    const Platform::PenStyle style =
        lineStyle < std::size(kStyles) ? kStyles[lineStyle] : Platform::PenStyle::Solid;
    canvas.SetBkMode(Platform::BkMode::Transparent);
    canvas.SetPen(Platform::Pen{style, ScaleToCanvas(canvas, lineWidth), lineColour});
}

void Model::SetupBrush(Platform::DeviceContext& canvas) const {
    static constexpr Platform::BrushStyle kStyles[] = {
        Platform::BrushStyle::Solid,           Platform::BrushStyle::Null,
        Platform::BrushStyle::Horizontal,      Platform::BrushStyle::Vertical,
        Platform::BrushStyle::ForwardDiagonal, Platform::BrushStyle::BackwardDiagonal,
        Platform::BrushStyle::Cross,           Platform::BrushStyle::DiagonalCross};
    // Unlike the pen, which falls back to a solid line, an unknown fill style falls back to no
    // fill, so it cannot cover what lies beneath.
    const Platform::BrushStyle style =
        fillStyle < std::size(kStyles) ? kStyles[fillStyle] : Platform::BrushStyle::Null;
    canvas.SetBrush(Platform::Brush{style, fillColour});
}

void Model::SetupFont(Platform::FontSpec& font, COLORREF& colour, int pixelsPerInch) const {
    const bool hasFont = !fontName.empty();
    // The clamp applies only to a font that is set; a negative size becomes 0. An empty font name
    // makes the stored size and colour irrelevant, but the rotation still applies.
    const int points = hasFont ? std::clamp(fontSize, 0, kMaxFontPoints) : 10;
    font.family = hasFont ? Platform::FromAnsi(fontName) : QStringLiteral("Arial");
    // A point is 1/72 inch: 10 points at 96 pixels per inch give 13.33, rounded to 13.
    font.pixelHeight = Platform::MulDiv(points, pixelsPerInch, 72);
    colour = hasFont ? fontColour : 0;
    font.pointSize = points;
    font.colour = colour;
    // Whole turns change nothing; without them the angle stays far from the int range.
    font.escapement = textRotation % 3600;
}

void Model::SetupCanvasFont(Platform::DeviceContext& canvas) const {
    Platform::FontSpec font;
    COLORREF colour = 0;
    SetupFont(font, colour, canvas.Caps().dpiX);
    canvas.SetFont(font);
    canvas.SetTextColor(colour);
}

} // namespace Attribute
} // namespace UD4
