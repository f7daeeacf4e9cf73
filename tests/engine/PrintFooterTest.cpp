// Placing the page text and the scale under a printed map.

#include "PrintFooter.h"

#include <gtest/gtest.h>

#include <map>

using Engine::FooterInput;
using Engine::FooterLayout;
using Engine::FooterText;
using Engine::LayoutFooter;

namespace {

// A font whose characters are all 10 x 10 pixels: "8888" is 40 x 10.
QSize TenByTen(const QString& text) {
    return QSize(10 * int(text.size()), 10);
}

// Each text's top-left corner, by text.
std::map<QString, QPoint> Placed(const std::vector<FooterText>& texts) {
    std::map<QString, QPoint> placed;
    for (const FooterText& t : texts)
        placed[t.text] = t.at;
    return placed;
}

} // namespace

TEST(PrintFooter, PageTextLinesStackUpFromTheAreaBottomAndTheScaleLineAboveThem) {
    const char* kWide =
        "A line of more than a hundred characters, wider than the area of a thousand "
        "pixels that it is centred on";
    const struct {
        const char* text;
        std::map<QString, QPoint> lines;
        int scaleLineTop;
    } cases[] = {
        // The last line two line heights above the bottom, the one before one line above it.
        {"A\r\nB", {{"A", {495, 770}}, {"B", {495, 780}}}, 750},
        {"", {}, 780},
        // Empty lines are skipped, whichever of CR and LF ends them.
        {"\n\rAB\r\n\r\n", {{"AB", {490, 780}}}, 760},
        {"Kopf\nMitte\rFuss",
         {{"Kopf", {480, 760}}, {"Mitte", {475, 770}}, {"Fuss", {480, 780}}},
         740},
        // A line wider than the area starts at 0.
        {kWide, {{QString::fromLatin1(kWide), {0, 780}}}, 760},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        FooterInput input;
        input.area = QRect(0, 0, 1000, 800);
        input.pageWidth = 1200;
        input.pageText = QString::fromLatin1(c.text);
        input.denominator = 25000;
        const FooterLayout footer = LayoutFooter(input, TenByTen);
        EXPECT_EQ(Placed(footer.pageText), c.lines);
        // "Maßstab 1:25000" is 15 characters, centred on the area.
        ASSERT_EQ(footer.scaleTexts.size(), 1u);
        EXPECT_EQ(footer.scaleTexts[0].text, QStringLiteral("Maßstab 1:25000"));
        EXPECT_EQ(footer.scaleTexts[0].at, QPoint(425, c.scaleLineTop));
        EXPECT_TRUE(footer.steps.empty());
        EXPECT_FALSE(footer.barBackground);
    }
}

TEST(PrintFooter, WithoutAScaleOnlyThePageTextIsPlaced) {
    FooterInput input;
    input.area = QRect(0, 0, 1000, 800);
    input.pageWidth = 1000;
    input.pageText = QStringLiteral("A");
    input.metresPerPixel = 0.1;
    for (const bool bar : {false, true}) {
        input.scaleBar = bar;
        const FooterLayout footer = LayoutFooter(input, TenByTen);
        EXPECT_EQ(footer.pageText.size(), 1u);
        EXPECT_TRUE(footer.scaleTexts.empty());
        EXPECT_TRUE(footer.steps.empty());
        EXPECT_FALSE(footer.barBackground);
    }
}

TEST(PrintFooter, ScaleBarStepsLabelsAndPlacement) {
    // 0.1 m per device pixel and "8888" 40 x 10: the labels need 5 m, the step is 5 m (50 px) in
    // metres. "1:500" is 50 wide and "Maßstab" 70, so the labels take 90 pixels.
    const struct {
        int areaWidth;
        int pageWidth;
        int steps;
        int left;
    } cases[] = {
        // 18 steps beside the labels: the group (990 wide) is centred on the area.
        {1000, 1000, 18, 5},
        // 5 steps: still centred, here at 0.
        {340, 340, 5, 0},
        // 4 steps only on the area: the bar starts at 0 and takes the page's width, 6 steps.
        {300, 400, 6, 0},
        // ... at most 11.
        {250, 2000, 11, 0},
        // No room at all: no steps, the labels alone.
        {50, 50, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.areaWidth << " in " << c.pageWidth);
        FooterInput input;
        input.area = QRect(0, 0, c.areaWidth, 800);
        input.pageWidth = c.pageWidth;
        input.denominator = 500;
        input.scaleBar = true;
        input.metresPerPixel = 0.1;
        const FooterLayout footer = LayoutFooter(input, TenByTen);
        const int left = c.left;
        ASSERT_TRUE(footer.barBackground);
        EXPECT_EQ(*footer.barBackground,
                  QRect(QPoint(left, 765), QPoint(left + 90 + 50 * c.steps - 1, 794)));

        // The unit under the bar's start, then 5, 10, 15 ... each centred under the end of its
        // step; the steps alternate black and white between 770 and 780.
        std::map<QString, QPoint> labels;
        if (c.steps > 0)
            labels["m"] = {left + 25 - 5, 780};
        for (int i = 1; i < c.steps; ++i) {
            const QString label = QString::number(5 * i);
            labels[label] = {left + 50 * i + 25 - 5 * int(label.size()), 780};
        }
        const int textRight = left + 50 + 50 * c.steps;
        labels[QStringLiteral("Maßstab")] = {textRight - 70, 770};
        labels[QStringLiteral("1:500")] = {textRight - 50, 780};
        EXPECT_EQ(Placed(footer.scaleTexts), labels);
        ASSERT_EQ(footer.steps.size(), size_t(std::max(0, c.steps - 1)));
        for (size_t i = 0; i < footer.steps.size(); ++i) {
            EXPECT_EQ(footer.steps[i].rect, QRect(QPoint(left + 25 + 50 * int(i), 770),
                                                  QPoint(left + 75 + 50 * int(i), 780)));
            EXPECT_EQ(footer.steps[i].black, i % 2 == 0) << i;
        }
    }
}

TEST(PrintFooter, ScaleBarUnits) {
    const struct {
        double metresPerPixel;
        const char* unit;
        const char* firstLabel;
    } cases[] = {
        {0.0001, "mm", "5"}, {0.001, "cm", "5"}, {10, "m", "500"},
        {100, "km", "5"},    {1e5, "tkm", "5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.unit);
        FooterInput input;
        input.area = QRect(0, 0, 1000, 800);
        input.pageWidth = 1000;
        input.denominator = 1;
        input.scaleBar = true;
        input.metresPerPixel = c.metresPerPixel;
        const auto placed = Placed(LayoutFooter(input, TenByTen).scaleTexts);
        EXPECT_TRUE(placed.count(QString::fromLatin1(c.unit)));
        EXPECT_TRUE(placed.count(QString::fromLatin1(c.firstLabel)));
    }
}

// The scale bar's box is opaque: page text stands above it, never under it.
TEST(PrintFooter, PageTextStandsAboveTheScaleBar) {
    for (const char* text : {"A", "Kopf\r\nFuss"}) {
        SCOPED_TRACE(text);
        FooterInput input;
        input.area = QRect(0, 0, 1000, 800);
        input.pageWidth = 1000;
        input.pageText = QString::fromLatin1(text);
        input.denominator = 500;
        input.scaleBar = true;
        input.metresPerPixel = 0.1;
        const FooterLayout footer = LayoutFooter(input, TenByTen);
        ASSERT_TRUE(footer.barBackground);
        ASSERT_FALSE(footer.pageText.empty());
        // The last line right above the box (765), the lines before it one line higher each.
        int top = 765;
        for (auto line = footer.pageText.rbegin(); line != footer.pageText.rend(); ++line) {
            top -= 10;
            EXPECT_EQ(line->at.y(), top) << line->text.toStdString();
            EXPECT_FALSE(QRect(line->at, TenByTen(line->text)).intersects(*footer.barBackground));
        }
    }
}
