/*
 * Translates between the texts of the overlay format and the numbers that stand for them: tags,
 * attribute names, colours and anchor letters. Both name tables are indexed by number and reserve
 * entry 0 for unknown, so finding a name is a bounds check; tags also have a map for the way back.
 * QntPoint compares against the same attribute table.
 */
#include "QntFormat.h"

#include "Xml_StreamTarget.h"

#include <array>
#include <cstdio>
#include <string_view>
#include <unordered_map>

namespace {

// The order must match QntTag, because the index is the id: "Symbol" stands at 5, the value of
// kQntSymbol.
constexpr std::array<const char*, 21> kTags = {
    nullptr,         "Quarnet",          "DefaultSettings", "DefaultColors", "Folder",
    "Symbol",        "LineArea",         "BitmapIcon",      "Text",          "SymData",
    "Font",          "LineData",         "FillData",        "Icon",          "TextLines",
    "Points",        "CustomAttributes", "TextLine",        "Point",         "Attribute",
    "LimitMapScale",
};

// Indexed by QntAttribute. The entries are strings so that QntAttributeName can return a
// reference, with the empty entry 0 for unknown numbers.
const std::array<std::string, 15> kAttributes = {
    "",      "Type",  "Version", "Name", "Sides", "Length",   "Width",    "Unit",
    "Style", "Color", "SubType", "X",    "Y",     "MinValue", "MaxValue",
};

int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

} // namespace

int32_t QntTagId(const std::string& tag) {
    // Built once, on the first call. The keys are views of string literals, which live as long as
    // the program. The loop starts at 1 because entry 0 is null.
    static const std::unordered_map<std::string_view, int32_t> ids = [] {
        std::unordered_map<std::string_view, int32_t> made;
        for (size_t id = 1; id < kTags.size(); ++id)
            made.emplace(kTags[id], static_cast<int32_t>(id));
        return made;
    }();
    const auto found = ids.find(tag);
    return found == ids.end() ? kQntNone : found->second;
}

const char* QntTagName(int32_t id) {
    return id > 0 && static_cast<size_t>(id) < kTags.size() ? kTags[static_cast<size_t>(id)]
                                                            : nullptr;
}

const std::string& QntAttributeName(int32_t id) {
    return id > 0 && static_cast<size_t>(id) < kAttributes.size()
               ? kAttributes[static_cast<size_t>(id)]
               : kAttributes[0];
}

bool ParseQntColor(const std::string& text, uint32_t& colour) {
    if (text.size() < 7 || text[0] != '#')
        return false;
    uint32_t value = 0;
    for (size_t pair = 0; pair < 3; ++pair) {
        const int high = HexDigit(text[1 + 2 * pair]);
        const int low = HexDigit(text[2 + 2 * pair]);
        if (high < 0 || low < 0)
            return false;
        // The first pair goes into the lowest byte: "#FF8000" gives 0x000080FF.
        value |= static_cast<uint32_t>(high * 16 + low) << (8 * pair);
    }
    // Assigned only after all six digits have passed, so a failure leaves the caller's value
    // alone.
    colour = value;
    return true;
}

std::string FormatQntColor(uint32_t colour) {
    // Room for "#", six digits and the terminator; the masks keep each part to two digits and drop
    // the top byte.
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", colour & 0xFF, (colour >> 8) & 0xFF,
                  (colour >> 16) & 0xFF);
    return text;
}

// Each letter sets one bit, so order and repetition do not matter: "tl" and "lt" both give 5.
int32_t ParseTextPosFlags(const std::string& text) {
    int32_t flags = 0;
    for (const char c : text) {
        switch (c) {
        case 't':
            flags |= 1;
            break;
        case 'b':
            flags |= 2;
            break;
        case 'l':
            flags |= 4;
            break;
        case 'r':
            flags |= 8;
            break;
        default:
            break;
        }
    }
    return flags;
}

std::string FormatTextPos(int32_t reference) {
    std::string letters;
    // Bits 2 and 3 hold the horizontal anchor, bits 0 and 1 the vertical one: 9 gives "rt". If
    // both bits of a pair are set, as "lr" does with 12, that direction gets no letter.
    const int32_t horizontal = (reference >> 2) & 3;
    const int32_t vertical = reference & 3;
    if (horizontal == 1)
        letters += 'l';
    else if (horizontal == 2)
        letters += 'r';
    if (vertical == 1)
        letters += 't';
    else if (vertical == 2)
        letters += 'b';
    return letters;
}

bool QntPoint::Take(const std::string& name, const XML_StreamTarget& holder) {
    if (name == QntAttributeName(kQntAttrType))
        type = static_cast<uint32_t>(holder.GetValueInt(0));
    else if (name == QntAttributeName(kQntAttrSubType))
        subType = holder.GetValueInt(0);
    else if (name == QntAttributeName(kQntAttrX))
        x = holder.GetValueDouble(0);
    else if (name == QntAttributeName(kQntAttrY))
        y = holder.GetValueDouble(0);
    else
        return false;
    return true;
}
