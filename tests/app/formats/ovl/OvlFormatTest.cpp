// The OVL format's tables and how its files are cut into sections.

#include "formats/ovl/OvlFormat.h"
#include "formats/ovl/OvlSections.h"

#include "platform/Stream.h"

#include <gtest/gtest.h>

using namespace UserDraw;

TEST(OvlFormat, NearestColourIndex) {
    struct Case {
        const char* colour;
        int32_t index;
    } cases[] = {
        {"#FF0000", 1},
        {"#00FF00", 2},
        {"#0000FF", 3},
        {"#FFFF00", 4},
        {"#000000", 5},
        {"#FFFFFF", 6},
        {"#FF00FF", 8},
        {"#00FFFF", 9},
        {"#ff00ff", 8},
        // Grey 128 is nearer to white, 127 to black; a tie goes to the first.
        {"#808080", 6},
        {"#7F7F7F", 5},
        {"#800000", 1},
        {"#7F0000", 5},
        {"#808000", 4},
        // What the writer never gets from a drawing: short texts, no hexadecimal digits.
        {"#FFFFF", 1},
        {"", 1},
        {"#GG0000", 1},
        {"#0000FF trailing", 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OvlNearestColorIndex(c.colour), c.index) << c.colour;
}

TEST(OvlFormat, ColourByIndex) {
    struct Case {
        const char* index;
        std::optional<std::string> colour;
    } cases[] = {
        {"1", "#FF0000"},     {"2", "#00FF00"},   {"3", "#0000FF"},    {"4", "#FFFF00"},
        {"5", "#000000"},     {"6", "#FFFFFF"},   {"7", ""},           {"8", "#FF00FF"},
        {"9", "#00FFFF"},     {" 9x", "#00FFFF"}, {"0", std::nullopt}, {"10", std::nullopt},
        {"-1", std::nullopt}, {"", std::nullopt}, {"x", std::nullopt}, {"4294967297", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OvlColorByIndex(c.index), c.colour) << "'" << c.index << "'";
}

// Each table from -1 to one beyond its last code.
TEST(OvlFormat, StyleCodesBothWays) {
    const auto row = [](int32_t (*map)(int32_t), int32_t from, int32_t to) {
        std::vector<int32_t> codes;
        for (int32_t i = from; i <= to; ++i)
            codes.push_back(map(i));
        return codes;
    };
    EXPECT_EQ(row(OvlArtOfLineStyle, -1, 6), (std::vector<int32_t>{3, 1, 2, 3, 4, 4, 3, 3}));
    EXPECT_EQ(row(OvlAreaOfFillStyle, -1, 8), (std::vector<int32_t>{1, 2, 1, 5, 3, 6, 4, 8, 9, 1}));
    EXPECT_EQ(row(OvlLineStyleOfArt, -1, 6), (std::vector<int32_t>{0, 0, 0, 1, 2, 3, 5, 0}));
    EXPECT_EQ(row(OvlFillStyleOfArea, -1, 10),
              (std::vector<int32_t>{1, 1, 1, 0, 3, 5, 2, 4, 1, 6, 7, 1}));
}

TEST(OvlFormat, IntegersWithinThirtyTwoBits) {
    struct Case {
        const char* text;
        std::optional<int32_t> value;
    } cases[] = {
        {"12", 12},
        {" -7 rest", -7},
        {"+3", 3},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"99999999999999999999999", std::nullopt},
        {"", std::nullopt},
        {"x1", std::nullopt},
        {"1.9", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseOvlInt(c.text), c.value) << c.text;
}

namespace {
OvlSections Sections(const std::string& text) {
    Platform::MemoryStream stream(std::vector<uint8_t>(text.begin(), text.end()));
    return ReadOvlSections(stream);
}
} // namespace

// Lines are taken whole however long, without trailing white space; keys are split at the first
// "="; repeated sections continue, repeated keys replace; what lies outside a section or has no
// "=" is left out, and names keep their case.
TEST(OvlFormat, SectionsOfAFile) {
    const std::string longValue(100000, 'x');
    const OvlSections sections =
        Sections("Vorher=1\n[A]\nk=v \t\nText=a=b%c\nohne Gleich\n=leer\n[b]\nk=1\n[A]\nk=w\nK=big "
                 "\n[B]  \nlang=" +
                 longValue + "\n[ ]\n[]\nx=\n[\nletzte=ohne Zeilenende");
    const OvlSections expected = {
        {"A", {{"k", "w"}, {"Text", "a=b%c"}, {"", "leer"}, {"K", "big"}}},
        {"b", {{"k", "1"}}},
        {"B", {{"lang", longValue}}},
        {" ", {}},
        {"", {{"x", ""}, {"letzte", "ohne Zeilenende"}}},
    };
    EXPECT_EQ(sections, expected);
    EXPECT_TRUE(Sections("").empty());
}
