/*
 * Turns terrain samples into palette images and height grids in memory. RenderMap first gives
 * every pixel a shaded ground colour or a contour, then paints roads, buildings and names onto a
 * separate overlay and translates the overlay's colours back into palette indices or layer bits.
 * The plain palette, the legend and the many-layer table draw on the same colour tables, and the
 * many-layer palette is computed from that table, so a changed colour reaches all of them. The
 * render functions keep their working data in local variables, which matters because the data set
 * builder runs them on several threads at once.
 */
#include "MapRenderer.h"

#include "LayerTable.h"

#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace SampleData {

namespace {

// Palette: four covers with kShades shading steps each, then the flat colours of lines and
// labels.
constexpr int kShades = 48;
// These indices follow the 4 * 48 = 192 shaded ground colours, so they run from kContour = 192 to
// kWaterLine = 200. kFlatCount is then 201; it must not exceed 256, since the pixels are 8 bits
// wide.
enum Flat : uint8_t {
    kContour = 4 * kShades,
    kRoadFill,
    kRoadCasing,
    kMajorFill,
    kLabel,
    kRoof,
    kBuilding,
    kStreet,
    kWaterLine,
    kFlatCount
};

// Indexed by the numeric value of Cover, so the rows must stay in the order of that enum.
const RGBQUAD kCoverColours[] = {
    {235, 190, 150, 0}, // water (blue, green, red)
    {200, 235, 232, 0}, // open land
    {110, 170, 105, 0}, // forest
    {180, 190, 228, 0}, // settlement
};

struct FlatColour {
    Flat index;
    QRgb rgb;
};
// DrawOverlay picks entries by position, so the order matters. The colours must also differ from
// each other: RenderMap finds the index again from the painted RGB value alone.
const FlatColour kFlatColours[] = {
    {kContour, qRgb(176, 120, 60)},   {kRoadFill, qRgb(255, 255, 255)},
    {kRoadCasing, qRgb(90, 70, 60)},  {kMajorFill, qRgb(250, 200, 60)},
    {kLabel, qRgb(20, 20, 20)},       {kRoof, qRgb(170, 70, 50)},
    {kBuilding, qRgb(200, 150, 140)}, {kStreet, qRgb(250, 250, 245)},
    {kWaterLine, qRgb(40, 90, 200)},
};

std::vector<RGBQUAD> Palette() {
    std::vector<RGBQUAD> palette(kFlatCount);
    for (int cover = 0; cover < 4; ++cover)
        for (int s = 0; s < kShades; ++s) {
            // The factor runs from 0.55 at shade 0 to 1.15 at shade 47. The brightest steps can
            // pass 255, for example 235 * 1.15 = 270, hence the clamp.
            const double f = 0.55 + 0.6 * double(s) / (kShades - 1);
            const RGBQUAD& c = kCoverColours[cover];
            auto scale = [f](uint8_t v) { return uint8_t(std::clamp(v * f, 0.0, 255.0)); };
            palette[size_t(cover * kShades + s)] = {scale(c.rgbBlue), scale(c.rgbGreen),
                                                    scale(c.rgbRed), 0};
        }
    for (const FlatColour& f : kFlatColours)
        palette[f.index] = {uint8_t(qBlue(f.rgb)), uint8_t(qGreen(f.rgb)), uint8_t(qRed(f.rgb)), 0};
    return palette;
}

// Pixels of many-layer maps: bits 0-3 the terrain (water; open land, forest and settlement in
// four shades each), bit 4 a contour line, bits 5-6 a road (fill, casing, major road fill),
// bit 7 a label.
constexpr uint32_t kTerrainShades = 4;
constexpr uint32_t kContourBit = 1u << 4;
constexpr int kRoadShift = 5;
constexpr uint32_t kLabelBit = 1u << 7;

// Packs cover and shade into bits 0-3. The 48 shades fall into four bands of 12: forest at shade
// 30 gives 2 + 4 + 30 * 4 / 48 = 8. The highest value is 13, for settlement at shade 47, and 0 is
// not used.
uint32_t TerrainValue(Cover cover, int shade) {
    if (cover == Cover::Water)
        return 1;
    return 2 + (uint32_t(cover) - 1) * kTerrainShades + uint32_t(shade) * kTerrainShades / kShades;
}

// A flat colour of lines and labels laid onto a many-layer pixel.
uint32_t WithFlat(uint32_t value, uint32_t flat) {
    switch (flat) {
    case kLabel:
        return value | kLabelBit;
    // The road kinds become 1 (fill), 2 (casing) and 3 (major fill) in bits 5-6. The terrain and
    // contour bits below stay, so those layers are still there when roads are switched off.
    case kRoadFill:
    case kRoadCasing:
    case kMajorFill:
        return (value & ~(3u << kRoadShift)) | (flat - kRoadFill + 1) << kRoadShift;
    // Roofs, buildings and streets have no layer bits, so they leave the pixel as it was.
    default:
        return value;
    }
}

// Every pixel value as the many-layer plug-in composes it with all layers on, so that the map
// looks the same without the plug-in.
std::vector<RGBQUAD> ManyLayerPalette() {
    ManyLayers::LayerTable table;
    const auto body = ManyLayerTable();
    std::copy(body.begin(), body.end(), table.Reserve(uint32_t(body.size())));
    // Feeding in each value from 0 to 255 once makes composed pixel v the colour of value v.
    uint8_t values[256];
    for (int v = 0; v < 256; ++v)
        values[v] = uint8_t(v);
    BITMAPINFOHEADER h{};
    h.biWidth = 256;
    h.biHeight = 1;
    h.biBitCount = 24;
    // The row takes 256 * 3 = 768 bytes, a multiple of four, so a bitmap row needs no padding.
    uint8_t composed[256 * 3];
    if (!table.Transform(h, composed, 8, values))
        throw std::logic_error("many-layer table does not compose");
    std::vector<RGBQUAD> palette(256);
    for (size_t v = 0; v < 256; ++v)
        palette[v] = {composed[3 * v], composed[3 * v + 1], composed[3 * v + 2], 0};
    return palette;
}

// Northings grow upwards and rows downwards, so the vertical axis is flipped. The result is
// fractional and may lie outside the image.
QPointF ToPixel(const Extent& e, double easting, double northing) {
    return {(easting - e.left) / e.metresPerPixel, (e.top - northing) / e.metresPerPixel};
}

// Lines and labels go onto a transparent layer in the flat colours, without smoothing, and then
// onto the palette image.
void DrawOverlay(QPainter& p, const Terrain& terrain, const Extent& e, const MapLook& look) {
    const double pxPerKm = 1000 / e.metresPerPixel;
    if (look.style == Style::TownPlan) {
        // A street grid with blocks of buildings inside each settlement.
        for (const Place& place : terrain.Places()) {
            const QPointF c = ToPixel(e, place.easting, place.northing);
            const double r = place.radius / e.metresPerPixel;
            const double block = 120 / e.metresPerPixel;
            for (double y = -r; y < r; y += block)
                for (double x = -r; x < r; x += block) {
                    // A cell counts as inside by its top left corner, so a building at the rim can
                    // reach slightly past the circle.
                    if (x * x + y * y > r * r)
                        continue;
                    // Even a hash of 1 ends the building at 0.15 + 0.2 + 0.55 = 0.9 of its block,
                    // which leaves a gap for the street.
                    const double jitter = Hash01(long(x), long(y), 5) * 0.2;
                    p.fillRect(QRectF(c.x() + x + block * (0.15 + jitter), c.y() + y + block * 0.15,
                                      block * 0.55, block * 0.6),
                               QColor(kFlatColours[6].rgb));
                }
        }
    }
    if (look.style == Style::Aerial) {
        for (const Place& place : terrain.Places()) {
            const QPointF c = ToPixel(e, place.easting, place.northing);
            const double r = place.radius / e.metresPerPixel;
            const double lot = 25 / e.metresPerPixel;
            for (double y = -r; y < r; y += lot)
                for (double x = -r; x < r; x += lot)
                    if (x * x + y * y < r * r && Hash01(long(x * 7), long(y * 7), 9) < 0.6)
                        p.fillRect(QRectF(c.x() + x, c.y() + y, lot * 0.6, lot * 0.5),
                                   QColor(kFlatColours[5].rgb));
        }
    }
    if (look.style != Style::Relief) {
        for (const Road& road : terrain.Roads()) {
            if (!road.major && !look.minorRoads)
                continue;
            QPainterPath path;
            for (size_t i = 0; i < road.points.size(); ++i) {
                const QPointF q = ToPixel(e, road.points[i].first, road.points[i].second);
                i == 0 ? path.moveTo(q) : path.lineTo(q);
            }
            // Widths follow the ground, 14 m or 8 m, but never drop below 2 or 1 pixels. At 5 m
            // per pixel a major road is 2.8 pixels wide; at 50 m it would be 0.28 and is held at
            // 2.
            const double width =
                std::max(road.major ? 2.0 : 1.0, (road.major ? 14.0 : 8.0) / e.metresPerPixel);
            if (look.style == Style::Aerial) {
                p.strokePath(path, QPen(QColor(kFlatColours[7].rgb), width));
                continue;
            }
            // The casing goes first and is 2 pixels wider, so one pixel shows on each side once
            // the fill covers its middle.
            p.strokePath(path, QPen(QColor(kFlatColours[2].rgb), width + 2));
            p.strokePath(
                path, QPen(QColor(road.major ? kFlatColours[3].rgb : kFlatColours[1].rgb), width));
        }
    }
    if (look.style == Style::Topo || look.style == Style::TownPlan) {
        QFont font("DejaVu Sans");
        font.setPixelSize(look.fontPixels);
        font.setBold(true);
        // Smoothed glyph edges would have mixed colours, which RenderMap could not match to a flat
        // colour.
        font.setStyleStrategy(QFont::NoAntialias);
        p.setFont(font);
        p.setPen(QColor(kFlatColours[4].rgb));
        const QFontMetrics metrics(font);
        for (const Place& place : terrain.Places()) {
            const QPointF c = ToPixel(e, place.easting, place.northing);
            const QString name = QString::fromLatin1(place.name);
            const double w = metrics.horizontalAdvance(name);
            // Small places only where the map is detailed enough to hold them.
            if (place.radius < 1000 && pxPerKm < 4)
                continue;
            // The point is the left end of the baseline: half the width centres the name, and the
            // radius lifts it above the settlement, by at least 4 pixels.
            p.drawText(
                QPointF(c.x() - w / 2, c.y() - std::max(4.0, place.radius / e.metresPerPixel)),
                name);
        }
    }
}

} // namespace

// With 1200 pixels of 250 m each, the left edge lies 150 km west of the centre and the top edge
// 150 km north of it, for a square map.
Extent Extent::Around(double easting, double northing, double metresPerPixel, int width,
                      int height) {
    return {easting - width * metresPerPixel / 2, northing + height * metresPerPixel / 2,
            metresPerPixel, width, height};
}

VskFixture::Image RenderMap(const Terrain& terrain, const Extent& e, const MapLook& look) {
    const int w = e.width;
    const int h = e.height;
    // Heights with a one-pixel border, for shading and contours.
    std::vector<double> heights(size_t(w + 2) * size_t(h + 2));
    for (int y = -1; y <= h; ++y)
        for (int x = -1; x <= w; ++x)
            heights[size_t(y + 1) * size_t(w + 2) + size_t(x + 1)] = terrain.Height(
                e.left + (x + 0.5) * e.metresPerPixel, e.top - (y + 0.5) * e.metresPerPixel);
    // Valid for x from -1 to w and y from -1 to h; the + 1 skips the border.
    auto H = [&](int x, int y) { return heights[size_t(y + 1) * size_t(w + 2) + size_t(x + 1)]; };

    VskFixture::Image image;
    image.width = w;
    image.height = h;
    image.bitCount = 8;
    image.palette = look.manyLayers ? ManyLayerPalette() : Palette();
    image.pixels.resize(size_t(w) * size_t(h));
    // Unit vector towards a light in the north-west, so slopes facing that way come out brightest.
    // Level ground gets 0.7071, which is shade 33.
    const double lx = -0.5, ly = 0.5, lz = 0.7071;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double here = H(x, y);
            const double easting = e.left + (x + 0.5) * e.metresPerPixel;
            const double northing = e.top - (y + 0.5) * e.metresPerPixel;
            const Cover cover = terrain.CoverAt(easting, northing, here);
            // Turns the height difference across two pixels into a slope, steepened by the
            // exaggeration.
            const double k = look.shadeExaggeration / (2 * e.metresPerPixel);
            const double dzdx = (H(x + 1, y) - H(x - 1, y)) * k;
            const double dzdy = (H(x, y - 1) - H(x, y + 1)) * k;
            const double len = std::sqrt(dzdx * dzdx + dzdy * dzdy + 1);
            double light = (-dzdx * lx - dzdy * ly + lz) / len;
            // Water ignores the slope: 0.75 * 48 gives shade 36, the tone that TopoLegend and
            // ManyLayerTable use for it.
            if (cover == Cover::Water)
                light = 0.75;
            if (look.style == Style::TownPlan)
                light = 0.8;
            if (look.style == Style::Aerial)
                light += 0.25 * (Hash01(long(easting), long(northing), 3) - 0.5) +
                         (cover == Cover::Forest ? 0.3 * Fbm(easting / 6, northing / 6, 2, 8) : 0);
            // Slopes turned away from the light give negative values, and the aerial texture can
            // pass 1, so the shade is clamped.
            const int shade = std::clamp(int(light * kShades), 0, kShades - 1);
            uint32_t index = uint32_t(int(cover) * kShades + shade);
            // A contour pixel is one whose height band differs from that of its right or lower
            // neighbour. With a 20 m interval, 119 m and 121 m fall into bands 5 and 6. Testing
            // the interval first avoids dividing by zero.
            const bool contour = look.contourInterval > 0 && cover != Cover::Water &&
                                 (std::floor(here / look.contourInterval) !=
                                      std::floor(H(x + 1, y) / look.contourInterval) ||
                                  std::floor(here / look.contourInterval) !=
                                      std::floor(H(x, y + 1) / look.contourInterval));
            // The many-layer pixel keeps its ground beneath the contour; the plain one is replaced
            // by the line.
            if (look.manyLayers)
                index = TerrainValue(cover, shade) | (contour ? kContourBit : 0);
            else if (contour)
                index = kContour;
            image.pixels[size_t(y) * size_t(w) + size_t(x)] = index;
        }

    QImage overlay(w, h, QImage::Format_ARGB32);
    overlay.fill(Qt::transparent);
    {
        QPainter p(&overlay);
        // Each painted pixel must hold an exact flat colour for the lookup below.
        p.setRenderHint(QPainter::Antialiasing, false);
        DrawOverlay(p, terrain, e, look);
    }
    QHash<QRgb, uint32_t> flat;
    for (const FlatColour& f : kFlatColours)
        flat.insert(f.rgb | 0xFF000000u, f.index);
    for (int y = 0; y < h; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(overlay.constScanLine(y));
        for (int x = 0; x < w; ++x)
            if (qAlpha(line[x]) == 255) {
                const auto it = flat.constFind(line[x]);
                uint32_t& pixel = image.pixels[size_t(y) * size_t(w) + size_t(x)];
                // Plain maps take the flat index outright, while many-layer maps add bits to what
                // the ground pass stored.
                if (it != flat.constEnd())
                    pixel = look.manyLayers ? WithFlat(pixel, it.value()) : it.value();
            }
    }
    return image;
}

std::vector<LegendEntry> TopoLegend() {
    const auto palette = Palette();
    const auto colour = [&palette](size_t index) {
        const RGBQUAD& c = palette[index];
        return qRgb(c.rgbRed, c.rgbGreen, c.rgbBlue);
    };
    // Shade 36 of 48 has a factor of about 1.01, so the legend shows nearly the unshaded cover
    // colour.
    const auto ground = [&colour](Cover cover) {
        return colour(size_t(int(cover) * kShades + kShades * 3 / 4));
    };
    // The split literals end the hex escape before a letter that would otherwise be read as
    // another hex digit.
    return {{"Wald", ground(Cover::Forest)},
            {"Gew\xE4sser", ground(Cover::Water)},
            {"Ortschaft", ground(Cover::Settlement)},
            {"Hauptstra\xDF"
             "e",
             colour(kMajorFill)},
            {"Nebenstra\xDF"
             "e",
             colour(kRoadFill)},
            {"H\xF6henlinie", colour(kContour)}};
}

// The bit offsets must agree with kLabelBit, kRoadShift, kContourBit and TerrainValue, and the
// colours must stand in the order of the stored values, starting at 1.
std::vector<uint8_t> ManyLayerTable() {
    const auto palette = Palette();
    const auto record = [](uint8_t code, uint16_t bit, std::vector<RGBQUAD> colours,
                           const char* name) {
        VskFixture::LayerRecord r;
        r.flags = code;
        r.bitOffset = bit;
        r.colours = std::move(colours);
        r.name = name;
        return r;
    };
    // Water, then each land cover in four shades from dark to light.
    std::vector<RGBQUAD> terrain{palette[size_t(int(Cover::Water) * kShades + kShades * 3 / 4)]};
    // Takes the middle of each band of 12 shades: steps 6, 18, 30 and 42. The order matches
    // TerrainValue, with water first and then four tones for each cover.
    for (const Cover cover : {Cover::Open, Cover::Forest, Cover::Settlement})
        for (uint32_t k = 0; k < kTerrainShades; ++k)
            terrain.push_back(palette[size_t(int(cover) * kShades) +
                                      size_t((2 * k + 1) * kShades / (2 * kTerrainShades))]);
    return VskFixture::LayerTableBody(
        RGBQUAD{255, 255, 255, 0},
        {record(1, 7, {palette[kLabel]}, "Beschriftung"), record(0, 2, {}, "Linien"),
         record(2, kRoadShift, {palette[kRoadFill], palette[kRoadCasing], palette[kMajorFill]},
                "Stra\xDF"
                "en"),
         record(1, 4, {palette[kContour]}, "H\xF6henlinien"), record(4, 0, terrain, "Gel\xE4nde")});
}

VskFixture::Image
RenderHeights(const Terrain& terrain, const Extent& e,
              const std::function<std::pair<double, double>(double, double)>& toTerrain) {
    VskFixture::Image image;
    image.width = e.width;
    image.height = e.height;
    image.bitCount = 16;
    image.pixels.resize(size_t(e.width) * size_t(e.height));
    for (int y = 0; y < e.height; ++y)
        for (int x = 0; x < e.width; ++x) {
            // Samples sit on the pixel corners, without the half-pixel shift that RenderMap
            // applies.
            const auto [easting, northing] =
                toTerrain(e.left + x * e.metresPerPixel, e.top - y * e.metresPerPixel);
            image.pixels[size_t(y) * size_t(e.width) + size_t(x)] =
                HeightSample(terrain.Height(easting, northing));
        }
    return image;
}

// For example, 12.34 m becomes 123, 0.04 m rounds to 0 and is raised to 1, and 3300 m is held at
// 32767.
uint16_t HeightSample(double metres) {
    // 0 means no data; every point has a height here.
    return uint16_t(std::clamp(std::round(metres * 10), 1.0, 32767.0));
}

} // namespace SampleData
