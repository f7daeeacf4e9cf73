/*
 * Checks the small text conversions of the overlay format in isolation: tag and attribute tables,
 * colours and reference point letters. Each test compares a helper's answers with fixed values,
 * with no tree or file involved. Reading accepts more spellings than writing produces, so the two
 * directions are tested with separate expectations.
 */
#include "formats/xml/QntFormat.h"

#include <gtest/gtest.h>

TEST(QntFormat, TagAndAttributeTables) {
    // The assertion ends the test on a null name, which would otherwise go on to QntTagId.
    for (int32_t id = 1; id <= 20; ++id) {
        ASSERT_NE(QntTagName(id), nullptr) << id;
        EXPECT_EQ(QntTagId(QntTagName(id)), id);
    }
    EXPECT_STREQ(QntTagName(1), "Quarnet");
    EXPECT_STREQ(QntTagName(20), "LimitMapScale");
    for (const int32_t id : {0, 21, -1})
        EXPECT_EQ(QntTagName(id), nullptr) << id;
    // Tags are compared byte for byte.
    for (const char* tag : {"quarnet", "Folder ", "", "Textline"})
        EXPECT_EQ(QntTagId(tag), 0) << tag;

    // Attribute ids beside the range 1 to 14 give an empty name, whereas tag ids beside 1 to 20
    // give null.
    EXPECT_EQ(QntAttributeName(1), "Type");
    EXPECT_EQ(QntAttributeName(5), "Length");
    EXPECT_EQ(QntAttributeName(14), "MaxValue");
    EXPECT_EQ(QntAttributeName(0), "");
    EXPECT_EQ(QntAttributeName(15), "");
}

TEST(QntFormat, Colours) {
    struct Case {
        const char* text;
        bool read;
        uint32_t colour; // the result, starting from 0x123456
    } cases[] = {
        {"#FF0000", true, 0x0000FF},
        {"#00ff80", true, 0x80FF00},
        {"#0000FFtrailing", true, 0xFF0000},
        {"#GG0000", false, 0x123456},
        {"FF0000", false, 0x123456},
        {"#FF00", false, 0x123456},
        {"#FF000", false, 0x123456},
        {"", false, 0x123456},
        // A pair is exactly two hexadecimal digits: no sign, blank or "0x" prefix.
        {"#-1-1-1", false, 0x123456},
        {"# 1 1 1", false, 0x123456},
        {"#0x0x0x", false, 0x123456},
        {"#+F+F+F", false, 0x123456},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Reset for each case, so that a failed parse is seen to leave the caller's value as it
        // was.
        uint32_t colour = 0x123456;
        EXPECT_EQ(ParseQntColor(c.text, colour), c.read);
        EXPECT_EQ(colour, c.colour);
    }
    EXPECT_EQ(FormatQntColor(0x0000FF), "#FF0000");
    // The lowest byte is red and is written first: 0xA0B0C0 holds C0, B0, A0 from the bottom up
    // and gives #C0B0A0.
    EXPECT_EQ(FormatQntColor(0xA0B0C0), "#C0B0A0");
    EXPECT_EQ(FormatQntColor(0x000000), "#000000");
}

TEST(QntFormat, ReferencePointLetters) {
    struct Case {
        const char* text;
        int32_t reference;
    } cases[] = {
        {"tl", 5}, {"lt", 5},  {"rb", 10}, {"", 0},   {"t", 1},
        {"r", 8},  {"xbz", 2}, {"lr", 12}, {"TL", 0},
    };
    // The letters add up as bits, t 1, b 2, l 4 and r 8, in either order; other letters are
    // skipped, so "xbz" gives 2.
    for (const Case& c : cases)
        EXPECT_EQ(ParseTextPosFlags(c.text), c.reference) << c.text;
    // Writing: the horizontal letter first; a centre gives no letter.
    struct Written {
        int32_t reference;
        const char* letters;
    } written[] = {{5, "lt"}, {10, "rb"}, {6, "lb"}, {9, "rt"}, {4, "l"},
                   {2, "b"},  {0, ""},    {3, ""},   {15, ""},  {13, "t"}};
    // Both bits of one axis cancel out: 13 is 8 + 4 + 1, so l and r drop out and "t" remains.
    for (const Written& w : written)
        EXPECT_EQ(FormatTextPos(w.reference), w.letters) << w.reference;
}
