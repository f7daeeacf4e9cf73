/*
 * Connects the GPX reader and writer to files. Loading stacks a buffered, decoding character
 * source under the XML parser, whose events the GPX target translates into the caller's target;
 * saving puts the GPX converter on top of an XML writer that takes over the replacing file.
 */
#include "GpxFileTypes.h"

#include "ConverterQNTtoGPX.h"
#include "GpxParserTarget.h"

#include "formats/xml/CharBufferReader.h"
#include "formats/xml/Xml_StreamWriter.h"
#include "formats/xml/Xml_ToStreamParser.h"
#include "platform/TextFileStream.h"

namespace Modul::UserDraw::FileTypes {

namespace {
constexpr size_t kReadBuffer = 32768;
}

std::string LoadGPX::GetFilterText() const {
    return "GPS - Austauschformat (*.gpx)|*.gpx";
}

bool LoadGPX::Load(const std::string& path, XML_StreamTarget& target) {
    auto file = Platform::TextFileStream::Open(::UserDraw::LocalPath(path),
                                               Platform::TextFileStream::Mode::Read);
    if (!file)
        return false;
    XML_ToStreamParser parser(std::make_unique<CharBufferReader::Decoding>(
        std::make_unique<CharBufferReader::FromFILE>(file.release(), kReadBuffer, true)));
    parser.SetForeignSyntax(true);
    ::UserDraw::GPX::ParserTarget gpx(target);
    // Parser and GPX target live only for this call; the GPX target refers to the caller's target,
    // which has to stay alive until the parse returns.
    return parser.Parse(gpx);
}

std::string SaveGPX::GetFilterText() const {
    return "GPS-Austauschdatei (*.gpx)|*.gpx";
}

std::unique_ptr<XML_StreamTarget> SaveGPX::OpenTarget(const std::string& path) {
    auto file = Platform::TextFileStream::OpenReplacing(::UserDraw::LocalPath(path));
    if (!file)
        return nullptr;
    return std::make_unique<::UserDraw::ConverterQNTtoGPX>(
        std::make_unique<XML_StreamWriter>(std::move(file)));
}

} // namespace Modul::UserDraw::FileTypes
