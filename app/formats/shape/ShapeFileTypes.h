#pragma once
// The ".shp" entry of the loader registry: shapefiles with the names and attributes the user
// picks from the table beside them.

#include "formats/xml/FileTypes.h"

namespace Modul::UserDraw::FileTypes {

class LoadSHP : public ::UserDraw::FileLoader {
public:
    LoadSHP() : FileLoader("shp") {}
    std::string GetFilterText() const override;
    // Asks for the table's fields first (ShapeFieldDialog.h): false after "Abbrechen", and then
    // nothing is sent. Then the overlay's root with the file's shapes in it; false when the file
    // does not open, its header is not a shapefile's or a record's type cannot be read, and when
    // the target refuses the document.
    bool Load(const std::string& path, XML_StreamTarget& target) override;
};

} // namespace Modul::UserDraw::FileTypes
