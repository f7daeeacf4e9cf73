#pragma once
// The ".ovl" entries of the loader and saver registries.

#include "formats/xml/FileTypes.h"

namespace Modul::UserDraw::FileTypes {

class LoadOVL : public ::UserDraw::FileLoader {
public:
    LoadOVL() : FileLoader("ovl") {}
    std::string GetFilterText() const override;
    // Reads the file in text mode (CR LF or LF line ends) into its sections and sends them as
    // the overlay (OvlReader.h). False when the file does not open or holds no positive
    // "Symbols" count, and then nothing is sent.
    bool Load(const std::string& path, XML_StreamTarget& target) override;
};

// Asks before every save, since the format keeps only part of a drawing.
class SaveOVL : public ::UserDraw::LossyFileSaver {
public:
    SaveOVL();
    std::string GetFilterText() const override;
    // An OVL writer over a text-mode file that replaces the path once the document ended well.
    std::unique_ptr<XML_StreamTarget> OpenTarget(const std::string& path) override;

private:
    // The map named in every file's map position.
    const std::string mapName_;
};

} // namespace Modul::UserDraw::FileTypes
