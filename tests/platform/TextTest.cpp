/*
 * Checks the conversion between Windows-1252 bytes and QString, the test for texts that it would
 * damage, and comparison without regard to case.
 */
#include "platform/Text.h"

#include <gtest/gtest.h>

using namespace Platform;

TEST(Text, Windows1252RoundTrip) {
    std::string all;
    // Includes the bytes to which Windows-1252 assigns no character, such as 0x81; they too must
    // come back unchanged.
    for (int c = 1; c < 256; ++c)
        all.push_back(static_cast<char>(c));
    EXPECT_EQ(ToAnsi(FromAnsi(all)), all);
}

TEST(Text, KnownCharacters) {
    EXPECT_EQ(FromAnsi("M\xFC"
                       "nchen \x80 \x84"
                       "a\x93"),
              QString::fromUtf8("München € „a“"));
    // A character without a Windows-1252 form becomes one "?", also the emoji, which takes two
    // QChars.
    EXPECT_EQ(ToAnsi(QString::fromUtf8("Straße € Ω 😀")), "Stra\xDF"
                                                         "e \x80 ? ?");
}

TEST(Text, TextsWithAndWithoutAWindows1252Form) {
    // A real "?" has a form, so finding one in the converted text proves no loss.
    for (const char* text : {"", "Müller-Weg.qnt", "Preis 5 € „neu“", "?"})
        EXPECT_TRUE(HasAnsiForm(QString::fromUtf8(text))) << text;
    for (const char* text : {"Łódź.qnt", "Ω", "Weg 😀", "Ärger Ł"})
        EXPECT_FALSE(HasAnsiForm(QString::fromUtf8(text))) << text;
}

TEST(Text, CaseFolding) {
    EXPECT_TRUE(EqualsNoCase("qz_uek_b.vsk", "QZ_UEK_B.VSK"));
    EXPECT_TRUE(EqualsNoCase("\xE4rger", "\xC4RGER")); // ärger
    EXPECT_FALSE(EqualsNoCase("abc", "abd"));
    EXPECT_FALSE(EqualsNoCase("abc", "abcd"));
}
