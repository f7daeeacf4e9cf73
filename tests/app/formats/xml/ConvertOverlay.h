#pragma once
// Sends an overlay document through a converter to another format, as a save does, and reads the
// file it wrote: for the tables of the converters' tests.

#include "formats/xml/CharBufferReader.h"
#include "formats/xml/Xml_Exception.h"
#include "formats/xml/Xml_StreamWriter.h"
#include "formats/xml/Xml_ToStreamParser.h"

#include "platform/Stream.h"
#include "platform/TextFileStream.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

// A point of the overlay format; type 3 is geographic WGS84, which the converters write as it is.
inline std::string OverlayPoint(const std::string& x, const std::string& y, int type = 3,
                                int subType = 0) {
    return "<Point Type=\"" + std::to_string(type) + "\" SubType=\"" + std::to_string(subType) +
           "\" X=\"" + x + "\" Y=\"" + y + "\"/>";
}

// The document "<Quarnet Type="Overlay" ...>" with `body` under its root, parsed into a
// `Converter` over a writer of the file at `path`: "=1" or "=0" for the parse's result, or "!"
// and the code of an XML_Exception; then the file's bytes (none when it was not made).
template <typename Converter>
std::string ConvertOverlay(const std::string& body, const std::filesystem::path& path) {
    std::filesystem::remove(path);
    const std::string document = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?>\n"
                                 "<Quarnet Type=\"Overlay\" Version=\"2.0\">" +
                                 body + "</Quarnet>\n";
    XML_ToStreamParser parser(std::make_unique<CharBufferReader::FromTStream>(
        new Platform::MemoryStream(std::vector<uint8_t>(document.begin(), document.end())),
        document.size(), true));
    std::string result;
    {
        Converter converter(
            std::make_unique<XML_StreamWriter>(Platform::TextFileStream::OpenReplacing(path)));
        try {
            result = parser.Parse(converter) ? "=1" : "=0";
        } catch (const XML_Exception& e) {
            result = "!" + std::string(1, static_cast<char>(e.Code()));
        }
    }
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return result + bytes.str();
}
