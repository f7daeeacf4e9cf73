/*
 * Loads and saves overlays by opening the file and passing the work on: loading gathers the
 * sections first and then sends them to the target, while saving returns a writer that takes over
 * the output file.
 */
#include "OvlFileTypes.h"

#include "OvlReader.h"
#include "OvlSections.h"
#include "OvlWriter.h"

#include "platform/TextFileStream.h"

namespace Modul::UserDraw::FileTypes {

std::string LoadOVL::GetFilterText() const {
    return "Dornier-ASCII-Overlays (*.ovl)|*.ovl";
}

bool LoadOVL::Load(const std::string& path, XML_StreamTarget& target) {
    auto file = Platform::TextFileStream::Open(::UserDraw::LocalPath(path),
                                               Platform::TextFileStream::Mode::Read);
    if (!file)
        return false;
    const ::UserDraw::OvlSections sections = ::UserDraw::ReadOvlSections(*file);
    // The sections are all that sending needs, so the file is closed before the target receives
    // anything.
    file.reset();
    return ::UserDraw::SendOvlOverlay(sections, target);
}

SaveOVL::SaveOVL() : LossyFileSaver("ovl", Format::OVL), mapName_("Bundesrepublik 1:1 Mio") {}

std::string SaveOVL::GetFilterText() const {
    return "Dornier-ASCII-Overlay (*.ovl)|*.ovl";
}

std::unique_ptr<XML_StreamTarget> SaveOVL::OpenTarget(const std::string& path) {
    auto file = Platform::TextFileStream::OpenReplacing(::UserDraw::LocalPath(path));
    if (!file)
        return nullptr;
    return std::make_unique<::UserDraw::OVL_Writer>(std::move(file), mapName_);
}

} // namespace Modul::UserDraw::FileTypes
