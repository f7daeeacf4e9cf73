#pragma once
// The ".gpx" entries of the loader and saver registries.

#include "formats/xml/FileTypes.h"

namespace Modul::UserDraw::FileTypes {

class LoadGPX : public ::UserDraw::FileLoader {
public:
    LoadGPX() : FileLoader("gpx") {}
    std::string GetFilterText() const override;
    // Reads the file in text mode, decoded into Windows-1252 by its declaration, through the XML
    // reader (with the syntax of other programs' files) and the GPX reader into the target; the
    // parse's result. False when the file does not open; malformed input leaves as
    // XML_Exception, with the file closed.
    bool Load(const std::string& path, XML_StreamTarget& target) override;
};

class SaveGPX : public ::UserDraw::LossyFileSaver {
public:
    SaveGPX() : LossyFileSaver("gpx", Format::GPX) {}
    std::string GetFilterText() const override;
    // A GPX converter over a text-mode file that replaces the path once the document ended well.
    std::unique_ptr<XML_StreamTarget> OpenTarget(const std::string& path) override;
};

} // namespace Modul::UserDraw::FileTypes
