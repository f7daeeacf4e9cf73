#pragma once
// Writes the overlay format's events as an OVL file: one section "[Symbol n]" per drawn object
// (a line or an area with all its points, a symbol or a text per point), then "[Overlay]" with
// the number of sections and "[MapLage]" with the map name and the last point written. Folders
// write no section but number the groups of their objects; bitmap symbols are left out. Points
// are written as geographic WGS84 degrees; points that do not convert are left out.

#include "formats/xml/Xml_StreamTarget_StateMachine.h"
#include "map/transid/TransidSteps.h"

#include "engine/vaskview32.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Platform {
class TextFileStream;
}

namespace UserDraw {

class OVL_Writer : public XML_StreamTarget_StateMachine {
public:
    // Takes the file (opened for writing in text mode) and closes it when the root element ends.
    OVL_Writer(std::unique_ptr<Platform::TextFileStream> file, std::string mapName);
    // A file still open is destroyed, which closes it (or, for a file that replaces another on
    // close, drops it).
    ~OVL_Writer() override;

    // True when `ok`, every element ended, the root's end closed the file, and every write and
    // the close succeeded.
    bool EndDocument(bool ok) override;

protected:
    // A root other than "Quarnet" is XML_Exception '?'.
    int32_t OnStart(int32_t parentState, const std::string& tag) override;
    void OnAttribute(int32_t state, const std::string& name) override;
    void OnEnd(int32_t state, int32_t parentState) override;

private:
    // The object being written, as its events set it.
    struct Element {
        int32_t typ = 0;
        double size = 0;
        int32_t zoom = 1;
        int32_t lineWidth = 1;
        int32_t lineColour = 0;
        int32_t fillColour = 0;
        int32_t art = 0;
        int32_t area = 0;
        int32_t dir = 100;
        long long fontSize = 112;
        std::string text;
        std::vector<Coord> points;
    };

    void WriteSections();
    void WriteSectionHead();
    void WriteLineArea();
    void WriteSymbolOrText(const Coord& point);
    void WriteEnd();
    // The point as geographic WGS84 (x the longitude, y the latitude), kept as the last point
    // converted; false when it does not convert.
    bool Convert(const Coord& point, Transid::CoordRecord& out);
    void Key(std::string_view key, long long value);
    void Key(std::string_view key, std::string_view text);
    void Print(std::string_view text);
    void Flush();
    void Close();

    std::unique_ptr<Platform::TextFileStream> file_;
    std::string mapName_;
    int32_t groupCounter_ = 0;
    std::vector<int32_t> groups_;
    long long sections_ = 0;
    Element element_;
    Transid::CoordRecord last_{};
    bool failed_ = false;
    bool closed_ = false;
    // Output collects here and goes to the file in large blocks.
    std::string pending_;
};

} // namespace UserDraw
