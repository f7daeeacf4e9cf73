#pragma once
// The ".kml" entry of the saver registry (KML is never read).

#include "formats/xml/FileTypes.h"

namespace Modul::UserDraw::FileTypes {

class SaveKML : public ::UserDraw::LossyFileSaver {
public:
    SaveKML() : LossyFileSaver("kml", Format::KML) {}
    std::string GetFilterText() const override;
    // A KML converter over a text-mode file that replaces the path once the document ended well.
    std::unique_ptr<XML_StreamTarget> OpenTarget(const std::string& path) override;
};

} // namespace Modul::UserDraw::FileTypes
