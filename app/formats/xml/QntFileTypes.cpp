/*
 * Joins a text-mode file to the XML parser or writer, with no converter in between. Load runs the
 * whole parse itself, while OpenTarget only returns a writer that its caller then feeds with
 * events.
 */
#include "QntFileTypes.h"

#include "CharBufferReader.h"
#include "Xml_StreamWriter.h"
#include "Xml_ToStreamParser.h"

#include "platform/TextFileStream.h"

namespace Modul::UserDraw::FileTypes {

namespace {
constexpr size_t kReadBuffer = 32768;
}

std::string LoadQNT::GetFilterText() const {
    return "Quarnet - Overlays (*.qnt)|*.qnt";
}

bool LoadQNT::Load(const std::string& path, XML_StreamTarget& target) {
    auto file = Platform::TextFileStream::Open(::UserDraw::LocalPath(path),
                                               Platform::TextFileStream::Mode::Read);
    if (!file)
        return false;
    // release passes the file to FromFILE, whose true flag makes it delete the file; this also
    // happens when Parse throws and the parser is destroyed.
    XML_ToStreamParser parser(
        std::make_unique<CharBufferReader::FromFILE>(file.release(), kReadBuffer, true));
    return parser.Parse(target);
}

std::string SaveQNT::GetFilterText() const {
    return "Quarnet - Overlay (*.qnt)|*.qnt";
}

std::unique_ptr<XML_StreamTarget> SaveQNT::OpenTarget(const std::string& path) {
    auto file = Platform::TextFileStream::OpenReplacing(::UserDraw::LocalPath(path));
    if (!file)
        return nullptr;
    return std::make_unique<XML_StreamWriter>(std::move(file));
}

} // namespace Modul::UserDraw::FileTypes
