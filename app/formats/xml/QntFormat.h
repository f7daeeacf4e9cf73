#pragma once
// The tables of the overlay format: its element tags with their ids (shared by the converters of
// the other formats), its numbered attribute names, and its colour and reference-point texts.

#include <cstdint>
#include <string>

class XML_StreamTarget;

// The tag ids; 0 stands for a tag the format does not know.
enum QntTag : int32_t {
    kQntNone = 0,
    kQntQuarnet = 1,
    kQntDefaultSettings = 2,
    kQntDefaultColors = 3,
    kQntFolder = 4,
    kQntSymbol = 5,
    kQntLineArea = 6,
    kQntBitmapIcon = 7,
    kQntText = 8,
    kQntSymData = 9,
    kQntFont = 10,
    kQntLineData = 11,
    kQntFillData = 12,
    kQntIcon = 13,
    kQntTextLines = 14,
    kQntPoints = 15,
    kQntCustomAttributes = 16,
    kQntTextLine = 17,
    kQntPoint = 18,
    kQntAttribute = 19,
    kQntLimitMapScale = 20,
};

// The attribute numbers of QntAttributeName.
enum QntAttribute : int32_t {
    kQntAttrType = 1,
    kQntAttrVersion = 2,
    kQntAttrName = 3,
    kQntAttrSides = 4,
    kQntAttrLength = 5,
    kQntAttrWidth = 6,
    kQntAttrUnit = 7,
    kQntAttrStyle = 8,
    kQntAttrColor = 9,
    kQntAttrSubType = 10,
    kQntAttrX = 11,
    kQntAttrY = 12,
    kQntAttrMinValue = 13,
    kQntAttrMaxValue = 14,
};

// The id of a tag, compared byte for byte; 0 for a tag not in the table.
int32_t QntTagId(const std::string& tag);
// The tag of an id; null for any other id.
const char* QntTagName(int32_t id);
// The attribute name of a number; empty for any other number.
const std::string& QntAttributeName(int32_t id);

// "#RRGGBB": "#" and exactly two hexadecimal digits each for red, green and blue, read into a
// colour value 0x00BBGGRR. Anything else leaves `colour` as it was and answers false; what
// follows the seventh character is ignored.
bool ParseQntColor(const std::string& text, uint32_t& colour);
// "#RRGGBB" in upper-case digits from the colour value's low, middle and high byte.
std::string FormatQntColor(uint32_t colour);

// The reference point of a text: "l" left and "r" right give 4 and 8, "t" top and "b" bottom 1
// and 2, combined by or; other characters are ignored.
int32_t ParseTextPosFlags(const std::string& text);
// The letters of a reference point: "l" or "r" for a left or right anchor, then "t" or "b" for a
// top or bottom anchor; empty when it is centred both ways.
std::string FormatTextPos(int32_t reference);

// A point of the overlay format as its attributes give it: the coordinate kind ("Type"), its
// zone or context ("SubType"), "X" and "Y".
struct QntPoint {
    uint32_t type = 0;
    int32_t subType = 0;
    double x = 0;
    double y = 0;

    // Takes the attribute's value from the holder when it is one of the point's; false for any
    // other attribute. Text that is no number gives 0.
    bool Take(const std::string& name, const XML_StreamTarget& holder);
};
