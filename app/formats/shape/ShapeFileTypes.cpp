/*
 * Imports a shapefile as one overlay document: after the field dialog, the parser drives a handler
 * that writes into the target between the root's start and end.
 */
#include "ShapeFileTypes.h"

#include "ShapeFieldDialog.h"
#include "ShapeHandlers.h"
#include "ShapefileParser.h"

#include "formats/xml/QntFormat.h"
#include "formats/xml/Xml_StreamTarget.h"

namespace Modul::UserDraw::FileTypes {

std::string LoadSHP::GetFilterText() const {
    return "Shapefiles (*.shp)|*.shp";
}

bool LoadSHP::Load(const std::string& path, XML_StreamTarget& target) {
    ::UserDraw::Shapefiles::HandlerSHP handler(target);
    if (!ShowShapeFieldDialog(handler, path))
        return false;
    target.BeginDocument();
    target.StartElement(QntTagName(kQntQuarnet));
    target.AttributeString(QntAttributeName(kQntAttrType), "Overlay");
    Shapefile::Parser parser(handler);
    const bool parsed = parser.Open(::UserDraw::LocalPath(path));
    target.EndElement();
    const bool ended = target.EndDocument(parsed);
    // Names and attributes were read through the form's table during parsing, so it can go only
    // now.
    ShapeFieldForm().DropReader();
    return parsed && ended;
}

} // namespace Modul::UserDraw::FileTypes
