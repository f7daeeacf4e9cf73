/*
 * Collects the events of one drawn object and writes it as text sections when its element ends.
 * OnStart answers with the element's id as the new state, or 0 for one it has no use for;
 * OnAttribute fills the current object by that state, and OnEnd triggers the output. Output
 * gathers in a buffer and reaches the file in blocks. The end of the root writes the closing
 * sections and closes the file, and EndDocument reports on that, so it must come last.
 */
#include "OvlWriter.h"

#include "OvlFormat.h"

#include "formats/xml/QntFormat.h"
#include "formats/xml/Xml_Exception.h"
#include "map/transid/Transid.h"
#include "map/window/MapWindowInterface.h"
#include "platform/Numbers.h"
#include "platform/TextFileStream.h"

#include <cmath>

namespace UserDraw {

namespace {

constexpr size_t kBlock = 32 * 1024;
// These are the Typ codes the reader tells apart. Its code 1, the bitmap symbol, has no constant
// because no element here produces it.
constexpr int32_t kTypText = 2;
constexpr int32_t kTypLine = 3;
constexpr int32_t kTypArea = 4;
constexpr int32_t kTypSquare = 5;
constexpr int32_t kTypCircle = 6;
constexpr int32_t kZoomMetres = 2;

// A text as one line of the file: a line break would start a new key or section of its own, and
// a Ctrl-Z would end the file for a reader, so control characters (the C1 controls that the five
// unassigned Windows-1252 bytes stand for too) go out as blanks; tabs stay.
std::string OneLine(std::string_view text) {
    std::string line(text);
    for (char& c : line) {
        // Where char is signed, bytes from 0x80 up are negative and would pass for control
        // characters in the comparison below, so umlauts would turn into blanks.
        const auto byte = static_cast<unsigned char>(c);
        if ((byte < 0x20 && c != '\t') || byte == 0x81 || byte == 0x8D || byte == 0x8F ||
            byte == 0x90 || byte == 0x9D)
            c = ' ';
    }
    return line;
}

// A size in metres as pixels of the main map window: the length, in client pixels, of a line
// from the client's origin that many metres to the north. Unchanged without a map window or
// when a conversion fails.
double MetresToPixels(double metres) {
    Interface::MapWindow* window = Interface::GetMapWindow();
    if (!window)
        return metres;
    Coord world{VSK_KIND_GK, 0, 0, 0};
    if (!window->TransformCoords(Coord{VSK_KIND_CLIENTPIXEL, 0, 0, 0}, world))
        return metres;
    // X is the northing in this kind of coordinate, so this moves the point north.
    world.x += metres;
    Coord pixel{VSK_KIND_CLIENTPIXEL, 0, 0, 0};
    if (!window->TransformCoords(world, pixel))
        return metres;
    // Taking the distance rather than one axis keeps the size right on a rotated map: an offset of
    // 3 and -4 pixels gives 5.
    return std::sqrt(pixel.x * pixel.x + pixel.y * pixel.y);
}

} // namespace

OVL_Writer::OVL_Writer(std::unique_ptr<Platform::TextFileStream> file, std::string mapName)
    : file_(std::move(file)), mapName_(std::move(mapName)) {}

OVL_Writer::~OVL_Writer() = default;

bool OVL_Writer::EndDocument(bool ok) {
    return XML_StreamTarget_StateMachine::EndDocument(ok) && closed_ && !failed_;
}

int32_t OVL_Writer::OnStart(int32_t parentState, const std::string& tag) {
    const int32_t id = QntTagId(tag);
    switch (parentState) {
    case 0:
        if (id != kQntQuarnet)
            throw XML_Exception('?');
        groupCounter_ = 0;
        sections_ = 0;
        // The root is group 1. The counter only rises, so a folder, once ended, leaves its number
        // unused: two folders side by side get 2 and 3, while objects directly under the root keep
        // 1.
        groups_.assign(1, ++groupCounter_);
        return id;
    case kQntQuarnet:
    case kQntFolder:
        switch (id) {
        case kQntFolder:
            groups_.push_back(++groupCounter_);
            return id;
        case kQntSymbol:
        case kQntLineArea:
        case kQntText:
            // A fresh object, so that nothing set by the one before carries over. The type is
            // provisional: Sides of 0 later makes a square a circle, and "closedArea" makes a line
            // an area.
            element_ = Element();
            element_.typ = id == kQntSymbol ? kTypSquare : id == kQntLineArea ? kTypLine : kTypText;
            last_ = Transid::CoordRecord{};
            return id;
        default:
            return 0;
        }
    case kQntSymbol:
    case kQntLineArea:
    case kQntText:
        if (parentState == kQntText && (id == kQntFont || id == kQntTextLines))
            return id;
        return id == kQntSymData || id == kQntLineData || id == kQntFillData || id == kQntPoints
                   ? id
                   : 0;
    case kQntTextLines:
        return id == kQntTextLine ? id : 0;
    case kQntPoints:
        if (id != kQntPoint)
            return 0;
        // Added before its attributes arrive, because OnAttribute writes to the last point of the
        // list.
        element_.points.push_back(Coord{});
        return id;
    default:
        return 0;
    }
}

void OVL_Writer::OnAttribute(int32_t state, const std::string& name) {
    const auto is = [&name](QntAttribute id) { return name == QntAttributeName(id); };
    switch (state) {
    case kQntSymData:
        if (is(kQntAttrSides)) {
            // The fallback is -1 because 0 is the value that selects the circle.
            if (GetValueInt(-1) == 0 && element_.typ == kTypSquare)
                element_.typ = kTypCircle;
        } else if (is(kQntAttrLength)) {
            element_.size = GetValueDouble(element_.size);
        } else if (is(kQntAttrUnit) && GetValueText() == "m") {
            element_.zoom = kZoomMetres;
        }
        break;
    case kQntFont:
        if (name == "Rotation") {
            // Tenths of a degree, as whole degrees from 0 to 360.
            long long tenths = GetValueInt(0) % 3600;
            if (tenths < 0)
                tenths += 3600;
            element_.dir = static_cast<int32_t>((tenths + 5) / 10 + 100);
        } else if (name == "Size") {
            // One and a half times the size, rounded toward zero and raised by 100: 8 gives 112,
            // the default, and 9 gives 113. The 64-bit factor keeps a large size from overflowing.
            element_.fontSize = 3LL * GetValueInt(0) / 2 + 100;
        }
        break;
    case kQntLineData:
        if (is(kQntAttrWidth))
            element_.lineWidth = GetValueInt(element_.lineWidth);
        else if (is(kQntAttrStyle))
            element_.art = OvlArtOfLineStyle(GetValueInt(-1));
        else if (is(kQntAttrColor))
            element_.lineColour = OvlNearestColorIndex(GetValueText());
        break;
    case kQntFillData:
        if (is(kQntAttrStyle))
            element_.area = OvlAreaOfFillStyle(GetValueInt(-1));
        else if (is(kQntAttrColor))
            element_.fillColour = OvlNearestColorIndex(GetValueText());
        break;
    case kQntPoints:
        if (is(kQntAttrType) && GetValueText() == "closedArea" && element_.typ == kTypLine)
            element_.typ = kTypArea;
        break;
    case kQntPoint: {
        Coord& point = element_.points.back();
        if (is(kQntAttrType))
            point.kind = static_cast<DWORD>(GetValueInt(0));
        else if (is(kQntAttrSubType))
            point.context = static_cast<DWORD>(GetValueInt(0));
        else if (is(kQntAttrX))
            point.x = GetValueDouble(0);
        else if (is(kQntAttrY))
            point.y = GetValueDouble(0);
        break;
    }
    default:
        break;
    }
}

void OVL_Writer::OnEnd(int32_t state, int32_t /*parentState*/) {
    switch (state) {
    case kQntTextLine:
        // Text lines are joined by one blank, as the file has a single Text key: "A" and "B"
        // become "A B".
        if (!element_.text.empty())
            element_.text += ' ';
        element_.text += GetPCData();
        break;
    case kQntFolder:
        groups_.pop_back();
        break;
    case kQntSymbol:
    case kQntLineArea:
    case kQntText:
        // Written only now because type, colours and points are complete only when the element
        // ends.
        WriteSections();
        break;
    case kQntQuarnet:
        WriteEnd();
        break;
    default:
        break;
    }
}

void OVL_Writer::WriteSections() {
    if (element_.typ == kTypLine || element_.typ == kTypArea) {
        // An object without points gets no section and uses up no number. WriteLineArea relies on
        // this check when it takes the first point to close an area.
        if (!element_.points.empty())
            WriteLineArea();
        element_.points.clear();
        return;
    }
    // One section per point, the last point first.
    while (!element_.points.empty()) {
        WriteSymbolOrText(element_.points.back());
        element_.points.pop_back();
    }
}

void OVL_Writer::WriteSectionHead() {
    // Raised before use, so numbers start at 1 and the final value is also the count that WriteEnd
    // stores.
    Print("[Symbol " + Platform::FormatInt(++sections_) + "]\n");
    Key("Typ", element_.typ);
    Key("Group", groups_.back());
    // The file has one colour key for line and fill. An area with line colour 3 and fill colour 6
    // writes 6; with no fill colour set (0) it writes 3. Every other type uses the line colour.
    const int32_t colour = element_.typ == kTypArea && element_.fillColour != 0
                               ? element_.fillColour
                               : element_.lineColour;
    Key("Col", colour == 0 ? 1 : colour);
    if (element_.typ != kTypLine)
        Key("Area", element_.area);
    Key("Zoom", element_.zoom);
}

void OVL_Writer::WriteLineArea() {
    WriteSectionHead();
    // The reader takes the 100 off again: width 3 is stored as 103.
    Key("Size", element_.lineWidth + 100LL);
    if (element_.typ == kTypLine)
        Key("Art", element_.art >= 1 && element_.art <= 4 ? element_.art : 1);
    // The points are gathered first because Punkte stands before them and counts only those that
    // convert. If one of five fails, a line gets Punkte=4 with indices 0 to 3 and no gap.
    std::string points;
    long long count = 0;
    const auto append = [&](const Coord& point) {
        Transid::CoordRecord wgs84;
        if (!Convert(point, wgs84))
            return;
        const std::string index = Platform::FormatInt(count++);
        points += "XKoord" + index + "=" + Platform::FormatFixed(wgs84.x) + "\nYKoord" + index +
                  "=" + Platform::FormatFixed(wgs84.y) + "\n";
    };
    for (const Coord& point : element_.points)
        append(point);
    // An area ends where it began.
    if (element_.typ == kTypArea)
        append(element_.points.front());
    Key("Punkte", count);
    Print(points);
}

void OVL_Writer::WriteSymbolOrText(const Coord& point) {
    WriteSectionHead();
    if (element_.typ == kTypText) {
        Key("Size", element_.fontSize);
        Key("Font", 1);
        Key("Text", OneLine(element_.text));
    } else {
        double size = element_.size;
        if (element_.typ == kTypCircle)
            size *= 2;
        if (element_.zoom == kZoomMetres)
            size = MetresToPixels(size);
        // A size that gives no 32-bit integer is written as 0.
        const long long whole = Platform::DoubleToInt32(size).value_or(0);
        Key("Width", whole);
        Key("Height", whole);
        Key("Size", element_.lineWidth + 100LL);
    }
    Key("Dir", element_.dir);
    Transid::CoordRecord wgs84;
    if (Convert(point, wgs84)) {
        Key("XKoord", Platform::FormatFixed(wgs84.x));
        Key("YKoord", Platform::FormatFixed(wgs84.y));
    }
}

void OVL_Writer::WriteEnd() {
    Print("[Overlay]\n");
    // The number of sections is known only now, so this section follows the symbols; the reader
    // looks it up by name, not by position.
    Key("Symbols", sections_);
    Print("[MapLage]\n");
    Key("MapName", OneLine(mapName_));
    Key("DimmFc", 100);
    Key("ZoomFc", 100);
    const std::string latitude = Platform::FormatFixed(last_.y, 8);
    const std::string longitude = Platform::FormatFixed(last_.x, 8);
    Key("CenterLat", latitude);
    Key("CenterLong", longitude);
    Key("RefOn", 0);
    Key("RefLat", latitude);
    Key("RefLong", longitude);
    Close();
}

bool OVL_Writer::Convert(const Coord& point, Transid::CoordRecord& out) {
    Transid::CoordRecord source;
    switch (point.kind) {
    case VSK_KIND_GK:
        // Northing in X, easting in Y; the record takes them the other way round.
        source = {Transid::GaussKruegerDHDN, static_cast<int32_t>(point.context), point.y, point.x};
        break;
    case VSK_KIND_BESSEL:
        source = {Transid::GeographicDHDN, 0, point.x, point.y};
        break;
    // WGS84 degrees are handled as ETRS89, for the source here and for the target below.
    case VSK_KIND_WGS84:
        source = {Transid::GeographicETRS89, 0, point.x, point.y};
        break;
    default:
        return false;
    }
    Transid::CoordRecord target{Transid::GeographicETRS89};
    if (!Transid::Transform(source, target) || !std::isfinite(target.x) || !std::isfinite(target.y))
        return false;
    // Set only on success, so a point that fails leaves the last position as it was.
    last_ = target;
    out = target;
    return true;
}

void OVL_Writer::Key(std::string_view key, long long value) {
    Key(key, Platform::FormatInt(value));
}

void OVL_Writer::Key(std::string_view key, std::string_view text) {
    Print(key);
    Print("=");
    Print(text);
    Print("\n");
}

void OVL_Writer::Print(std::string_view text) {
    pending_.append(text);
    if (pending_.size() >= kBlock)
        Flush();
}

void OVL_Writer::Flush() {
    if (pending_.empty())
        return;
    // Output after the close, or after a failed write, cannot reach the file.
    const auto size = static_cast<int64_t>(pending_.size());
    // A short write counts as a failure. Once the flag is set the file is not written to again,
    // and EndDocument answers false.
    if (!file_ || failed_ || file_->Write(pending_.data(), size) != size)
        failed_ = true;
    // Emptied after a failure too, so the buffer does not grow through the rest of the document.
    pending_.clear();
}

void OVL_Writer::Close() {
    // The buffered rest must go out while the file is still open; its outcome is kept in failed_.
    Flush();
    if (!file_)
        return;
    closed_ = file_->Close();
    if (!closed_)
        failed_ = true;
    // Without the file a second close does nothing, and any later output marks the writer as
    // failed.
    file_.reset();
}

} // namespace UserDraw
