/*
 * Builds the output chain for KML: the converter writes into an XML writer, which takes over the
 * replacing file. If the file cannot be opened, the result is null and no converter is made.
 */
#include "KmlFileTypes.h"

#include "ConverterQNTtoKML.h"

#include "formats/xml/Xml_StreamWriter.h"
#include "platform/TextFileStream.h"

namespace Modul::UserDraw::FileTypes {

std::string SaveKML::GetFilterText() const {
    return "Google-Earth-Datei (*.kml)|*.kml";
}

std::unique_ptr<XML_StreamTarget> SaveKML::OpenTarget(const std::string& path) {
    auto file = Platform::TextFileStream::OpenReplacing(::UserDraw::LocalPath(path));
    if (!file)
        return nullptr;
    return std::make_unique<::UserDraw::ConverterQNTtoKML>(
        std::make_unique<XML_StreamWriter>(std::move(file)));
}

} // namespace Modul::UserDraw::FileTypes
