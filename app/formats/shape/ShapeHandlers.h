#pragma once
// Shapefile records as the overlay format's events: points and multipoints become symbols,
// polylines lines and polygons closed areas, one element per part (a shape of several parts in
// a folder), named and given attributes from the shape's record in the table beside the file.
// Multipatches become folders of rings and triangles. Coordinates are taken as Gauss-Krüger
// values as they stand: x the easting, y the northing.

#include "ShapefileParser.h"

#include "DbfReader.h"

#include <optional>
#include <string>
#include <vector>

class XML_StreamTarget;

namespace UserDraw::Shapefiles {

// The first entry is the field of the elements' names (empty when none was chosen), the others
// are the fields taken as custom attributes.
using ChosenFields = std::vector<std::optional<DBF_Field>>;

// A multipatch: each triangle strip or fan a folder of triangles, each ring a closed area.
class HandlerMultiPatch : public Shapefile::Handler {
public:
    explicit HandlerMultiPatch(XML_StreamTarget& output) : output_(output) {}

    void BeginShape(int32_t shapeType, int32_t partCount) override;
    void BeginPart(int32_t partType, int32_t pointCount) override;
    void Point(double x, double y) override;
    void EndPoint() override;
    void EndPart() override;
    void EndShape() override;

private:
    struct XY {
        double x = 0, y = 0;
    };
    void Triangle(const XY& a, const XY& b, const XY& c);

    XML_StreamTarget& output_;
    int32_t partType_ = -1;
    int64_t pointCount_ = 0;
    // The strip's two points before the current one; for a fan its first point and the one
    // before the current one.
    XY first_, previous_;
};

class HandlerSHP : public Shapefile::Handler {
public:
    explicit HandlerSHP(XML_StreamTarget& output) : output_(output), multiPatch_(output) {}

    // The table the names and attributes come from (not owned), with the fields chosen.
    void SetTable(DBF_Reader* table, ChosenFields fields);

    void BeginRecord(int64_t index) override;
    void BeginShape(int32_t shapeType, int32_t partCount) override;
    void BeginPart(int32_t partType, int32_t pointCount) override;
    void Point(double x, double y) override;
    void EndPoint() override;
    void EndPart() override;
    void EndShape() override;

private:
    // The name field's value for the current shape, when one was chosen and the shape has a
    // record in the table.
    void SendName();

    XML_StreamTarget& output_;
    // "LineArea" or "Symbol".
    std::string tag_;
    bool closed_ = false;
    // Shapes of types the handler does not draw go to the do-nothing handler, multipatches to
    // their own.
    Shapefile::Handler ignore_;
    HandlerMultiPatch multiPatch_;
    Shapefile::Handler* delegate_ = nullptr;
    int32_t partCount_ = 0;
    DBF_Reader* table_ = nullptr;
    ChosenFields fields_;
    // The record of the file, which pairs with the table's record of the same place.
    int64_t record_ = 0;
    // Whether the table holds the current shape's record.
    bool recordRead_ = false;
};

} // namespace UserDraw::Shapefiles
