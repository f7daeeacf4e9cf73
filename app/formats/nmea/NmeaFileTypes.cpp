/*
 * Connects two GPS recording formats to the file loader: each Load opens its file and hands the
 * stream, with the caller's target, to a reader that sends the drawing. The plain log goes as
 * bytes to ReadNmeaLog, while the wrapper goes as text through an XML parser that drives a
 * StreamConverter. A file that does not open gives false before the target is touched.
 */
#include "NmeaFileTypes.h"

#include "LoadXNMEA.h"
#include "NmeaLog.h"
#include "QntTransidPointSender.h"

#include "formats/xml/CharBufferReader.h"
#include "formats/xml/Xml_ToStreamParser.h"
#include "map/transid/Transid.h"
#include "platform/Stream.h"
#include "platform/TextFileStream.h"

#include <algorithm>
#include <cctype>

namespace Modul::UserDraw::FileTypes {

namespace {
constexpr size_t kReadBuffer = 32768;
}

namespace LoadNME {

std::string Class::GetFilterText() const {
    return "NMEA-Dateien (*.nme;*.nmea)|*.nme;*.nmea";
}

bool Class::MatchesExtension(const std::string& fileName, size_t position) const {
    if (FileLoader::MatchesExtension(fileName, position))
        return true;
    static const std::string nmea = "nmea";
    // The length is compared before the characters, so std::equal stays inside the name, and the
    // first test keeps the unsigned subtraction from wrapping. For "track.NMEA" and position 6, 10
    // - 6 = 4 characters are left, and they match once lowered.
    return position <= fileName.size() && fileName.size() - position == nmea.size() &&
           std::equal(
               nmea.begin(), nmea.end(), fileName.begin() + static_cast<ptrdiff_t>(position),
               [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

bool Class::Load(const std::string& path, XML_StreamTarget& target) {
    auto file =
        Platform::FileStream::Open(::UserDraw::LocalPath(path), Platform::FileStream::Mode::Read);
    return file && ::UserDraw::ReadNmeaLog(*file, target);
}

} // namespace LoadNME

namespace LoadXNMEA {

Class::Class() : FileLoader("xnmea") {
    SharedPointSender().Init(Transid::GeographicETRS89, 0);
}

std::string Class::GetFilterText() const {
    return "XNMEA-Dateien (*.xnmea)|*.xnmea";
}

bool Class::Load(const std::string& path, XML_StreamTarget& target) {
    auto file = Platform::TextFileStream::Open(::UserDraw::LocalPath(path),
                                               Platform::TextFileStream::Mode::Read);
    if (!file)
        return false;
    // The file gives up its handle here, so from now on the reader inside the parser holds it.
    XML_ToStreamParser_PCDataPerLine parser(
        std::make_unique<CharBufferReader::FromFILE>(file.release(), kReadBuffer, true));
    StreamConverter converter(target);
    return parser.Parse(converter);
}

} // namespace LoadXNMEA

} // namespace Modul::UserDraw::FileTypes
