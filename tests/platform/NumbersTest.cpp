/*
 * Holds the number formatting and parsing to the C library's results, but free of its locale.
 * Tables pair each input with a written result, and where strtod or printf can serve as a second
 * measure, the same case is compared with that too. The German forms and the integer MulDiv are
 * checked against written results alone.
 */
#include "platform/Numbers.h"

#include <QLocale>

#include <climits>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

using namespace Platform;

namespace {
// Runs the test body under a German locale, where the C library writes "49,27".
class GermanLocale : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp skips the test body, so a missing locale shows as a failure and
        // not as a test that passed under "C".
        if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
            GTEST_FAIL() << "the de_DE.UTF-8 locale is not generated";
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }
    void TearDown() override {
        // Both locales hold for the whole process; left set, they would put a comma into the
        // snprintf results that later tests compare with.
        std::setlocale(LC_ALL, "C");
        QLocale::setDefault(QLocale::c());
    }
};
} // namespace

TEST_F(GermanLocale, FileNumbersIgnoreTheLocale) {
    EXPECT_EQ(FormatFixed(49.274167), "49.274167");
    EXPECT_EQ(ParseDouble("49.274167").value(), 49.274167);
    EXPECT_EQ(FormatFixed(*ParseDouble("49.274167")), "49.274167");
    EXPECT_EQ(FormatInt(-1234567), "-1234567");
}

// 2.5 and 3.5 are exact in binary, so both are true ties and go to the even digit: "2" and "4". A
// negative value that rounds to zero keeps its sign.
TEST(Numbers, FixedLikePrintf) {
    struct Case {
        double value;
        int decimals;
        const char* text;
    } cases[] = {
        {0.0, 6, "0.000000"},
        {-0.5, 6, "-0.500000"},
        {2.5, 0, "2"},
        {3.5, 0, "4"},
        {1e21, 2, "1000000000000000000000.00"},
        {3595123.456789, 3, "3595123.457"},
        {-1e-9, 6, "-0.000000"},
    };
    for (const Case& c : cases) {
        char expected[400];
        std::snprintf(expected, sizeof expected, "%.*f", c.decimals, c.value);
        EXPECT_EQ(FormatFixed(c.value, c.decimals), c.text);
        EXPECT_EQ(FormatFixed(c.value, c.decimals), expected);
    }
}

// The used count takes in skipped blanks and stops at the first character that is no part of the
// number: "  -7.5x" gives 2 blanks + 4 characters = 6.
TEST(Numbers, ParseLikeScanf) {
    struct Case {
        const char* text;
        std::optional<double> value;
        size_t used;
    } cases[] = {
        {"49.274167", 49.274167, 9}, {"  -7.5x", -7.5, 6},     {"+3", 3.0, 2},
        {"1e3,", 1000.0, 3},         {".5", 0.5, 2},           {"", std::nullopt, 0},
        {"abc", std::nullopt, 0},    {"+-1", std::nullopt, 0}, {"- 1", std::nullopt, 0},
    };
    for (const Case& c : cases) {
        size_t used = 0;
        const auto v = ParseDouble(c.text, &used);
        EXPECT_EQ(v, c.value) << c.text;
        // Without a number only the empty result counts; what used then holds is left open.
        if (c.value) {
            EXPECT_EQ(used, c.used) << c.text;
        }
    }
}

// Numbers beyond the double's range: infinity above it, zero below the smallest double, as
// strtod reads them whatever digits the number starts or ends with.
TEST(Numbers, ParseOutOfRangeLikeStrtod) {
    // The exponent alone does not decide: 0.000001e315 is 1e309 and so infinite, while twenty
    // nines with e-400 come to about 1e-380 and so to zero.
    const std::string cases[] = {
        "1e999",
        "-1e-999",
        "-" + std::string(400, '9'),
        "0" + std::string(310, '7'),
        "-000" + std::string(310, '1'),
        "0.5e310",
        "0.000001e315",
        "1" + std::string(400, '0') + "e-5",
        "00.5e-400",
        "." + std::string(400, '0') + "1",
        std::string(20, '9') + "e-400",
        "1e99999999999999999999999999",
        "1e-99999999999999999999999999",
        "0.0e99999",
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text);
        const double expected = std::strtod(text.c_str(), nullptr);
        // Guards the table itself: a case that lies within the double's range fails here.
        EXPECT_TRUE(expected == 0.0 || std::isinf(expected));
        const std::optional<double> value = ParseDouble(text);
        ASSERT_TRUE(value);
        EXPECT_EQ(*value, expected);
        // 0.0 == -0.0 holds, so the sign needs its own check; "-1e-999" has to give -0.0.
        EXPECT_EQ(std::signbit(*value), std::signbit(expected));
    }
}

TEST(Numbers, IntegersLikeScanf) {
    size_t used = 0;
    EXPECT_EQ(ParseInt(" 42;", &used), 42);
    EXPECT_EQ(used, 3u);
    EXPECT_EQ(ParseInt("-9223372036854775808"), std::numeric_limits<long long>::min());
    // One above the largest long long gives no value, not the nearest one that fits.
    EXPECT_EQ(ParseInt("9223372036854775808"), std::nullopt);
    EXPECT_EQ(ParseInt("x"), std::nullopt);
}

TEST(Numbers, GermanDisplayForms) {
    EXPECT_EQ(FormatGerman(1234.5, 2), "1.234,50");
    EXPECT_EQ(FormatGerman(-1234567.891, 1), "-1.234.567,9");
    EXPECT_EQ(FormatGerman(0.25, 0), "0");
    EXPECT_EQ(FormatGerman(999.0, 3), "999,000");
    EXPECT_EQ(FormatGermanInt(25000), "25.000");
    EXPECT_EQ(FormatGermanInt(-1000000), "-1.000.000");
    EXPECT_EQ(FormatGermanInt(100), "100");
}

// 7 * 3 / 2 is 10.5 and gives 11, its negative -11. A zero divisor or a result too large for int
// gives -1. INT_MAX * 2 / 2 still gives INT_MAX, so the product must be formed in a type wider
// than int.
TEST(Numbers, MulDivRoundsHalvesAwayFromZero) {
    struct Case {
        int a, b, c, result;
    } cases[] = {
        {7, 3, 2, 11}, {-7, 3, 2, -11}, {7, -3, -2, 11},     {5, 1, 3, 2},
        {4, 1, 3, 1},  {1, 1, 0, -1},   {INT_MAX, 4, 2, -1}, {INT_MAX, 2, 2, INT_MAX},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Platform::MulDiv(c.a, c.b, c.c), c.result) << c.a << "*" << c.b << "/" << c.c;
}
