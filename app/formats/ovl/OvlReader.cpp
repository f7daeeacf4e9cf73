/*
 * Translates the key/value sections of an overlay into nested element events on a stream target.
 * The count in the section "Overlay" bounds which symbol sections are taken; they are put in
 * numeric order, and a short-lived builder per section turns its keys into elements. The builder
 * keeps only references, so the sections and the target must outlive it. Keys travel as text, and
 * a missing one as empty text; defaults come in only where a number is parsed. Each start needs
 * its matching end, and attributes go out before any child element starts.
 */
#include "OvlReader.h"

#include "OvlFormat.h"

#include "formats/xml/QntFormat.h"
#include "formats/xml/Xml_StreamTarget.h"
#include "platform/Numbers.h"

#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

namespace UserDraw {

namespace {

const std::string kSymbolPrefix = "Symbol ";
const std::string kWhite = "6";
// Points of the file are geographic WGS84 degrees.
const std::string kWgs84 = "3";

// The sections "Symbol n" with n from 1 to `count`, in ascending n. Only sections that exist are
// visited, so a count read from the file costs nothing beyond them.
std::vector<const OvlSection*> SymbolSections(const OvlSections& sections, int32_t count) {
    // The map runs in text order, which puts "Symbol 10" before "Symbol 2", so the numbers are
    // collected along with the sections and sorted afterwards.
    std::vector<std::pair<int32_t, const OvlSection*>> found;
    for (const auto& [name, section] : sections) {
        // For a name shorter than the prefix, compare uses what there is and finds it unequal, so
        // the substr below cannot start beyond the end.
        if (name.compare(0, kSymbolPrefix.size(), kSymbolPrefix) != 0)
            continue;
        const std::string number = name.substr(kSymbolPrefix.size());
        // "Symbol 007" parses to 7 but formats back as "7" and is dropped. Each number can
        // therefore occur once at most, and the sort has no ties to settle.
        const std::optional<int32_t> n = ParseOvlInt(number);
        // Exactly the name the number gives: no blanks, signs or leading zeros.
        if (n && *n >= 1 && *n <= count && Platform::FormatInt(*n) == number)
            found.emplace_back(*n, &section);
    }
    std::sort(found.begin(), found.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<const OvlSection*> ordered;
    for (const auto& entry : found)
        ordered.push_back(entry.second);
    return ordered;
}

// Sends the element of one symbol section.
class ElementBuilder {
public:
    ElementBuilder(XML_StreamTarget& target, const OvlSection& section)
        : target_(target), section_(section) {}

    void Build() {
        // A missing or unreadable Typ counts as 0, which sends nothing, just as an unknown code
        // does.
        switch (ParseOvlInt(Value("Typ")).value_or(0)) {
        case 1:
            BitmapSymbol();
            break;
        case 2:
            Text();
            break;
        case 3:
            LineArea(false);
            break;
        case 4:
            LineArea(true);
            break;
        case 5:
        case 7:
            Symbol("4");
            break;
        case 6:
            Symbol("0");
            break;
        default:
            break;
        }
    }

private:
    const std::string& Value(const std::string& key) const {
        // Static, because the function returns a reference that must stay valid when the key is
        // missing.
        static const std::string empty;
        const auto found = section_.find(key);
        return found == section_.end() ? empty : found->second;
    }

    void Start(QntTag tag) { target_.StartElement(QntTagName(tag)); }
    void End() { target_.EndElement(); }
    void Attribute(QntAttribute id, const std::string& text) {
        target_.AttributeString(QntAttributeName(id), text);
    }

    void StartNamed(QntTag tag, const std::string& name) {
        Start(tag);
        Attribute(kQntAttrName, name);
    }

    void BitmapSymbol() {
        StartNamed(kQntBitmapIcon, "Bitmap-Symbol");
        StartNamed(kQntIcon, Value("Path"));
        End();
        SinglePoint();
        End();
    }

    void Text() {
        StartNamed(kQntText, "Text");
        Start(kQntTextLines);
        Start(kQntTextLine);
        target_.PCData(Value("Text"));
        End();
        End();
        // A text has no line width to pass on: the empty width parses to none, which LineData
        // takes as 100 and sends as 0.
        LineData("", "0", Value("Col"));
        // The fill is white whatever Col says; Col colours only the line data of a text.
        FillData(Value("Area"), kWhite);
        SinglePoint();
        End();
    }

    void LineArea(bool area) {
        StartNamed(kQntLineArea, area ? "Fl\xE4"
                                        "che"
                                      : "Linie");
        LineData(Value("Size"), Value("Art"), Value("Col"));
        FillData(Value("Area"), Value("Col"));
        Start(kQntPoints);
        if (area)
            Attribute(kQntAttrType, "closedArea");
        // A count read from the file sends no more points than the section can hold.
        const auto holds = static_cast<int32_t>(
            std::min<size_t>(section_.size() / 2, std::numeric_limits<int32_t>::max()));
        // Each point needs two keys, so with 9 keys in the section and Punkte=1000 at most 4
        // points go out. A negative or unreadable count gives 0. The upper bound is never below 0,
        // as clamp requires.
        const int32_t count = std::clamp(ParseOvlInt(Value("Punkte")).value_or(0), 0, holds);
        for (int32_t i = 0; i < count; ++i) {
            const std::string index = Platform::FormatInt(i);
            Start(kQntPoint);
            Attribute(kQntAttrType, kWgs84);
            Attribute(kQntAttrSubType, "0");
            // The point keys count from 0: XKoord0 and YKoord0 are the first pair. A missing key
            // still sends its attribute, with empty text.
            Attribute(kQntAttrX, Value("XKoord" + index));
            Attribute(kQntAttrY, Value("YKoord" + index));
            End();
        }
        End();
        End();
    }

    void Symbol(const std::string& sides) {
        StartNamed(kQntSymbol, "Rechteck");
        Start(kQntSymData);
        Attribute(kQntAttrSides, sides);
        Attribute(kQntAttrLength, Value("Width"));
        End();
        LineData(Value("Size"), "1", Value("Col"));
        FillData(Value("Area"), Value("Col"));
        SinglePoint();
        End();
    }

    // Takes the keys without an index, unlike the numbered ones of lines and areas.
    void SinglePoint() {
        Start(kQntPoints);
        Start(kQntPoint);
        Attribute(kQntAttrType, kWgs84);
        Attribute(kQntAttrX, Value("XKoord"));
        Attribute(kQntAttrY, Value("YKoord"));
        End();
        End();
    }

    // The colour of an index; a style only with a colour. An index outside 1 to 9 is white.
    struct Colour {
        std::string text;
        bool styled;
    };
    static Colour ColourOf(const std::string& index) {
        // Three cases: "3" gives its colour and is styled; "7" gives the empty colour, unstyled;
        // "12" or an empty text gives white, also unstyled.
        std::optional<std::string> colour = OvlColorByIndex(index);
        if (colour && !colour->empty())
            return {*colour, true};
        // The unchecked dereference relies on kWhite being an index from 1 to 9.
        return {colour ? *colour : *OvlColorByIndex(kWhite), false};
    }

    void LineData(const std::string& width, const std::string& art, const std::string& index) {
        const Colour colour = ColourOf(index);
        // The file holds widths raised by 100: "103" becomes 3, and a missing width 0. The
        // subtraction is done in 64 bits because a value near the lower 32-bit limit would
        // overflow.
        const long long lineWidth = ParseOvlInt(width).value_or(100) - 100LL;
        Start(kQntLineData);
        Attribute(kQntAttrWidth, Platform::FormatInt(lineWidth));
        // Without a usable colour the Art of the section is ignored and a fixed style goes out;
        // FillData treats Area the same way.
        Attribute(kQntAttrStyle,
                  colour.styled
                      ? Platform::FormatInt(OvlLineStyleOfArt(ParseOvlInt(art).value_or(0)))
                      : "5");
        Attribute(kQntAttrColor, colour.text);
        End();
    }

    void FillData(const std::string& area, const std::string& index) {
        const Colour colour = ColourOf(index);
        Start(kQntFillData);
        Attribute(kQntAttrStyle,
                  colour.styled
                      ? Platform::FormatInt(OvlFillStyleOfArea(ParseOvlInt(area).value_or(0)))
                      : "1");
        Attribute(kQntAttrColor, colour.text);
        End();
    }

    XML_StreamTarget& target_;
    const OvlSection& section_;
};

} // namespace

bool SendOvlOverlay(const OvlSections& sections, XML_StreamTarget& target) {
    const auto overlay = sections.find("Overlay");
    int32_t count = 0;
    if (overlay != sections.end()) {
        const auto symbols = overlay->second.find("Symbols");
        if (symbols != overlay->second.end())
            count = ParseOvlInt(symbols->second).value_or(0);
    }
    if (count < 1)
        return false;
    target.BeginDocument();
    target.StartElement(QntTagName(kQntQuarnet));
    target.AttributeString(QntAttributeName(kQntAttrType), "Overlay");
    // Numbers without a section are skipped, so a positive count with no matching section still
    // sends a document, with an empty root.
    for (const OvlSection* section : SymbolSections(sections, count))
        ElementBuilder(target, *section).Build();
    target.EndElement();
    return target.EndDocument(true);
}

} // namespace UserDraw
