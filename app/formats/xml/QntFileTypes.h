#pragma once
// The ".qnt" entries of the loader and saver registries: the system's own overlay format, read
// and written straight through the XML layer.

#include "FileTypes.h"

namespace Modul::UserDraw::FileTypes {

class LoadQNT : public ::UserDraw::FileLoader {
public:
    LoadQNT() : FileLoader("qnt") {}
    std::string GetFilterText() const override;
    // Reads the file in text mode through the XML reader into the target; the parse's result.
    // False when the file does not open; malformed input leaves as XML_Exception, with the file
    // closed.
    bool Load(const std::string& path, XML_StreamTarget& target) override;
};

class SaveQNT : public ::UserDraw::FileSaver {
public:
    SaveQNT() : FileSaver("qnt") {}
    std::string GetFilterText() const override;
    // An XML writer over a text-mode file that replaces the path once the document ended well.
    std::unique_ptr<XML_StreamTarget> OpenTarget(const std::string& path) override;
};

} // namespace Modul::UserDraw::FileTypes
