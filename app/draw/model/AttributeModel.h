#pragma once
// The attributes of a drawn element with their defaults, the size values of sides and radii, and
// the pen, brush and font set-up that every painter draws with.
//
// Colours are platform colour values 0x00BBGGRR; "colour or -1" fields use -1 for none. Texts are
// Windows-1252.

#include "platform/WinTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Platform {
class DeviceContext;
struct FontSpec;
} // namespace Platform
namespace DrawCoordTransformer {
class BaseDCT;
}
namespace SymbolIcon {
class AbstractSI;
}

namespace UD4 {

// A length that counts screen pixels, or metres on the ground.
struct SizeValue {
    double value = 0;
    bool metres = false;
    bool operator==(const SizeValue&) const = default;
};

// The largest size value a size text may give; larger ones would overflow every conversion to
// device pixels.
constexpr double kMaxSizeValue = 1000000.0;

// The value with a decimal comma and no thousands separators, then " m" or " px" ("2,5 m").
std::string FormatSizeValue(const SizeValue& size);
// Reads a number (decimal point or comma, sign and exponent allowed, leading blanks skipped),
// then nothing but blanks, or blanks, "m" or "px" and blanks; without a unit the size is in
// pixels. Only finite numbers from 0 to kMaxSizeValue count. A refused text leaves `out` as it is.
bool ParseSizeValue(const std::string& text, SizeValue& out);
// Device pixels of the transformer: pixels times its device scale; metres over the ground size
// of one of its device pixels, 0 when that is unknown or not positive.
double SizeValueToPixels(const SizeValue& size, DrawCoordTransformer::BaseDCT& transformer);
// The resolution of the primary screen: the smaller of its logical dots per inch.
int ScreenResolution();
// n scaled from the screen to the canvas: n x resolution(canvas) / max(screen resolution, 100),
// rounded, and never less than n. Line widths and icons keep their size on the screen and grow
// on printers.
int ScaleToCanvas(const Platform::DeviceContext& canvas, int n);

namespace Attribute {

// Attribute ids: negative ids are built in, 1..n are the custom attributes in list order.
enum Id : int {
    kKind = -1,
    kName = -2,
    kSideLength = -3,
    kRadius = -4,
    kLineWidth = -5,
    kLineStyle = -6,
    kLineColour = -7,
    kFillStyle = -8,
    kFillColour = -9,
    kFillBackground = -10,
    kSymbolIcon = -11,
    kText = -12,
    kTextReference = -13,
    kFont = -14,
    kTextBackground = -15,
    kTextRotation = -16,
    kFolderName = -17,
    kFileName = -18,
};

// Setting up a font uses at most this many points, so that no conversion to device pixels
// overflows; the model keeps any size.
constexpr int kMaxFontPoints = 1000;

class Model {
public:
    // Every field at its default; the symbol icon is the first icon of the symbol folder.
    Model();
    std::unique_ptr<Model> Clone() const { return std::make_unique<Model>(*this); }

    // The index of the first custom attribute with exactly that name, or their count.
    size_t FindCustomAttribute(const std::string& name) const;

    // The set-mask bit of ids -2 to -16: written whenever an attribute is stored.
    bool IsSet(int id) const;
    void MarkSet(int id);

    // The line pen, scaled to the canvas; the background mode becomes transparent. A line style
    // above 5 draws solid.
    void SetupPen(Platform::DeviceContext& canvas) const;
    // The fill brush; a fill style above 7 fills nothing.
    void SetupBrush(Platform::DeviceContext& canvas) const;
    // The text font at the given resolution (the screen's by default) and its colour: the font
    // name and size, or Arial 10 points in black when no font is set; rotated by the text
    // rotation. The font record filled in also carries the colour and the size in points.
    void SetupFont(Platform::FontSpec& font, COLORREF& colour,
                   int pixelsPerInch = ScreenResolution()) const;
    // SetupFont at the canvas's horizontal resolution, onto the canvas.
    void SetupCanvasFont(Platform::DeviceContext& canvas) const;

    uint16_t setMask = 0;
    std::string name;
    int32_t sides = 4; // copied along, never changed
    SizeValue sideLength{10.0, false};
    SizeValue radius{10.0, false};
    std::string text = "Beschriftung";
    // 4 x h + v: h, v 1 left/top edge, 2 right/bottom edge, 0 or 3 centre.
    int32_t textReference = 0;
    COLORREF fontColour = 0;
    std::string fontName; // empty: no font set
    int32_t fontSize = 0; // points
    int32_t textBackground = 0xFFFFFF;
    int32_t textRotation = 0; // tenths of a degree, counter-clockwise
    int32_t lineWidth = 3;    // pixels
    // 0 solid, 1 dashed, 2 dotted, 3 dash-dot, 4 dash-dot-dot, 5 no line.
    uint8_t lineStyle = 0;
    COLORREF lineColour = 0xFF00FF;
    // 0 solid, 1 no fill, 2 horizontal, 3 vertical, 4 down to the right, 5 up to the right,
    // 6 cross, 7 diagonal cross.
    uint8_t fillStyle = 0;
    COLORREF fillColour = 0x800080;
    int32_t fillBackground = -1;
    // An icon of the symbol icon sets, which live until the program ends; null for none.
    const SymbolIcon::AbstractSI* symbolIcon = nullptr;
    std::vector<std::string> customNames;
    std::vector<std::string> customValues; // same length as the names
};

} // namespace Attribute
} // namespace UD4
