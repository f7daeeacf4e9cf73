#pragma once
// Draws the sample maps as 8-bit palette images: hill-shaded terrain maps with water, forest,
// settlements, contour lines, roads and place names; aerial photographs; flat town maps; and
// 16-bit height grids in decimetres.

#include "Terrain.h"

#include "VskFixture.h"

#include <QRgb>

#include <functional>
#include <vector>

namespace SampleData {

// A rectangle of ground seen at one resolution: pixel (0,0) has its top left corner at (left,
// top); rows run southwards.
struct Extent {
    double left = 0;
    double top = 0;
    double metresPerPixel = 1;
    int width = 0;
    int height = 0;

    double Right() const { return left + width * metresPerPixel; }
    double Bottom() const { return top - height * metresPerPixel; }
    // An extent of the given size in pixels centred on a point.
    static Extent Around(double easting, double northing, double metresPerPixel, int width,
                         int height);
};

enum class Style {
    Relief,   // shading, water and cover, no lines or names
    Topo,     // with contour lines, roads and place names
    Aerial,   // textured ground, roof tops, no lines
    TownPlan, // flat colours, streets and blocks, names
};

struct MapLook {
    Style style = Style::Topo;
    double contourInterval = 0; // metres; 0: none
    double shadeExaggeration = 1;
    int fontPixels = 14;
    bool minorRoads = true;
    // Pixels hold layer values (terrain, contour lines, roads, labels) described by
    // ManyLayerTable(); the palette shows them with every layer on.
    bool manyLayers = false;
};

// The many-layer table of maps drawn with `manyLayers`: "Beschriftung", the group "Linien" of
// "Straßen" and "Höhenlinien", and "Gelände".
std::vector<uint8_t> ManyLayerTable();

VskFixture::Image RenderMap(const Terrain& terrain, const Extent& extent, const MapLook& look);

// A height in metres as a height map's sample: decimetres as the elevation model reads them,
// signed 16-bit, held within 1 (0 means no data) ... 32767.
uint16_t HeightSample(double metres);
// One line of the topographic maps' legend: a caption (Windows-1252) and the colour the maps draw
// it in, ground in its middle tone.
struct LegendEntry {
    const char* caption;
    QRgb colour;
};
// The legend, from the colours the maps are drawn with.
std::vector<LegendEntry> TopoLegend();

// Heights in decimetres at grid points: pixel (x, y) holds the height at its top left corner,
// the point the engine's georeference puts on the pixel and the elevation model reads it as.
// The point is handed to `toTerrain` first, which puts it into the terrain's zone.
VskFixture::Image RenderHeights(
    const Terrain& terrain, const Extent& extent,
    const std::function<std::pair<double, double>(double easting, double northing)>& toTerrain);

} // namespace SampleData
