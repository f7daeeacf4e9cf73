#pragma once
// The loader entries of GPS recordings: plain NMEA logs (".nme", ".nmea") and the XNMEA wrapper
// (".xnmea").

#include "formats/xml/FileTypes.h"

namespace Modul::UserDraw::FileTypes {

namespace LoadNME {
class Class : public ::UserDraw::FileLoader {
public:
    Class() : FileLoader("nme") {}
    std::string GetFilterText() const override;
    // "nme" and "nmea", in any case.
    bool MatchesExtension(const std::string& fileName, size_t position) const override;
    // Reads the file's bytes to its end (receivers mix binary messages into their output) into one
    // line of all positions. False when the file does not open or holds no position; then nothing
    // is sent.
    bool Load(const std::string& path, XML_StreamTarget& target) override;
};
} // namespace LoadNME

namespace LoadXNMEA {
class Class : public ::UserDraw::FileLoader {
public:
    // Initialises the point sender the XNMEA objects share.
    Class();
    std::string GetFilterText() const override;
    // Reads the file in text mode through the XML reader, one text event per line, into the XNMEA
    // reader; the parse's result, false for a root other than "Quarnet" or none. False when the
    // file does not open; malformed input leaves as XML_Exception, with the file closed.
    bool Load(const std::string& path, XML_StreamTarget& target) override;
};
} // namespace LoadXNMEA

} // namespace Modul::UserDraw::FileTypes
