// The element model: size texts, point lists, defaults and first writes, clones, and the pen,
// brush and font set-up checked on the canvas.

#include "DrawTestData.h"

#include "draw/model/ElementInfo.h"
#include "draw/model/SymbolIcon.h"
#include "map/coords/DrawCoordTransformer.h"
#include "platform/DeviceContext.h"

#include <gtest/gtest.h>

#include <climits>
#include <clocale>
#include <string>

using namespace UD4;

namespace {

// A painter whose drawing state is cached, as the point-symbol painters cache sizes.
class TestPainter : public Painter::Base {
public:
    // Returns a newly constructed painter, not a copy of this one, so cachedWidth starts at 0
    // again. The clone test depends on this: it sets 32 on the original and expects 0 in the copy.
    std::unique_ptr<Base> Create() const override { return std::make_unique<TestPainter>(); }
    int GetKind() const override { return 3; }
    std::string GetName() const override { return "Bildsymbol"; }
    void PaintMarks(const MapEventInfo&, const PointEdit&) override {}
    bool SupportsAttribute(int) const override { return true; }
    int cachedWidth = 0;
};

class TestView : public TreeAttrView::Base {
public:
    // Copy-constructs, so the flags travel with the view, and the clone test expects the
    // visibility to do so too. The owner must not: after cloning an element, the copy's view has
    // to name the copy as its element, while the original view still names the original.
    std::unique_ptr<Base> Clone() const override { return std::make_unique<TestView>(*this); }
    uint8_t GetFlags() const override { return flags; }
    bool Bind(QTreeWidgetItem*) override { return false; }
    bool GetAttributeName(int, std::string&) const override { return false; }
    bool SetAttribute(int, const std::string&) override { return false; }
    uint8_t flags = 0;
};

// A canvas of the given resolution on a white picture.
struct Canvas {
    // The resolution is written into the picture before the context is created on it, so the
    // context starts out with the right scale. QImage takes whole dots per metre, hence the
    // rounding: 96 dpi is 96 / 0.0254 = 3779.5, stored as 3780.
    Canvas(int dpi, QSize size = QSize(200, 40)) : image(size, QImage::Format_RGB32) {
        image.fill(Qt::white);
        image.setDotsPerMeterX(qRound(dpi / 0.0254));
        image.setDotsPerMeterY(qRound(dpi / 0.0254));
        dc = std::make_unique<Platform::ImageDeviceContext>(image);
    }
    // Declared before dc because members are destroyed in reverse order: the context has to go
    // before the picture it draws on.
    QImage image;
    std::unique_ptr<Platform::ImageDeviceContext> dc;
};

// Converts client pixels to Gauss-Krueger metres at a fixed ground size per pixel.
class ScaledDCT : public DrawCoordTransformer::BaseDCT {
public:
    // The ground size doubles as a switch: a negative value makes Transform fail, and 0 puts all
    // pixels on the same ground point. Both cases occur in the size conversion test.
    ScaledDCT(double metresPerPixel, double deviceScale)
        : BaseDCT(nullptr), metres_(metresPerPixel), scale_(deviceScale) {}
    // On failure `to` keeps its old contents. On success the axes change places, because the
    // Gauss-Krueger x runs north and takes the client y. At 2 m per pixel, client (5, 0) becomes x
    // = 5000000 and y = 3500010.
    bool Transform(const Coord& from, Coord& to) override {
        if (metres_ < 0)
            return false;
        to = Coord{VSK_KIND_GK, 3, 5000000 + from.y * metres_, 3500000 + from.x * metres_};
        return true;
    }
    double GetDeviceScale() const override { return scale_; }

private:
    double metres_;
    double scale_;
};

Coord At(double x) {
    return Coord{VSK_KIND_GK, 3, x, 0};
}

// Reduces a list to its x values, so that a whole list can be compared with a vector in one
// expectation. The points made by At differ in nothing but x.
std::vector<double> Xs(const PointList& list) {
    std::vector<double> xs;
    for (int i = 0; i < list.Count(); ++i)
        xs.push_back(list.Get(i).x);
    return xs;
}

} // namespace

// The accepted form is an optional sign, a number with point or comma, and an optional lower-case
// unit with or without a blank before it; no unit means pixels. Values run from 0 to 1000000
// inclusive, so 1000000.5 is refused, and so is any text left over after the unit, as in "10 m m".
TEST(SizeValueTest, ParsesNumbersWithOptionalUnits) {
    const struct {
        const char* text;
        bool accepted;
        SizeValue size;
    } cases[] = {
        {"10", true, {10, false}},
        {"10 px", true, {10, false}},
        {"2.5 m", true, {2.5, true}},
        {" 3m ", true, {3, true}},
        {"2,5 m", true, {2.5, true}},
        {"  +1e3px  ", true, {1000, false}},
        {"0", true, {0, false}},
        {"-0", true, {0, false}},
        {"1000000 m", true, {1000000, true}},
        {"10 k", false, {}},
        {"10 M", false, {}},
        {"10 pxm", false, {}},
        {"10 m m", false, {}},
        {"-1", false, {}},
        {"m", false, {}},
        {"", false, {}},
        {"px", false, {}},
        {"+-3", false, {}},
        {"1000000.5", false, {}},
        // Numbers a string-to-double conversion reads, but no size converts them to pixels.
        {"inf", false, {}},
        {"infinity m", false, {}},
        {"nan", false, {}},
        {"1e300", false, {}},
        {"1e400 px", false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // A refused text must leave the output alone. The start value of -7 can't come from a
        // successful parse, since negative sizes are refused, so an accidental write shows up in
        // the comparison.
        const SizeValue untouched{-7, true};
        SizeValue size = untouched;
        EXPECT_EQ(ParseSizeValue(c.text, size), c.accepted);
        EXPECT_EQ(size, c.accepted ? c.size : untouched);
        if (c.accepted) {
            // Needed for "-0": negative zero compares equal to 0, so the comparison above can't
            // tell whether the sign was dropped.
            EXPECT_FALSE(std::signbit(size.value));
        }
    }
}

// The formatted text has to be the same in both locales, with a decimal comma even under "C", and
// it has to parse back. 1/3 is written with 15 significant digits, so the round trip loses a
// little: the relative error is about 1e-15.
TEST(SizeValueTest, FormatsWithADecimalCommaThatParsesBackInEveryLocale) {
    const struct {
        SizeValue size;
        const char* text;
    } cases[] = {
        {{2.5, true}, "2,5 m"},
        {{10, false}, "10 px"},
        {{0.1, false}, "0,1 px"},
        {{1000000, false}, "1000000 px"},
        {{123456.75, true}, "123456,75 m"},
        {{1.0 / 3, true}, "0,333333333333333 m"},
        {{0, false}, "0 px"},
    };
    // Copied into a string because later setlocale calls may overwrite the buffer that the
    // returned pointer refers to.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    for (const char* locale : {"C", "de_DE.UTF-8"}) {
        SCOPED_TRACE(locale);
        // The German locale has to be installed on the machine that runs the test; setlocale
        // returns null for an unknown one, and the test then stops here.
        ASSERT_NE(std::setlocale(LC_ALL, locale), nullptr);
        for (const auto& c : cases) {
            SCOPED_TRACE(c.text);
            EXPECT_EQ(FormatSizeValue(c.size), c.text);
            SizeValue back;
            ASSERT_TRUE(ParseSizeValue(FormatSizeValue(c.size), back));
            EXPECT_EQ(back.metres, c.size.metres);
            // The tolerance is relative to the size, which makes it 0 for the size 0: that one has
            // to come back exactly.
            EXPECT_NEAR(back.value, c.size.value, 1e-14 * c.size.value);
        }
    }
    // The locale belongs to the whole process, so it is put back for the tests that run after this
    // one.
    std::setlocale(LC_ALL, previous.c_str());
}

// Pixel sizes are multiplied by the device scale and keep their fraction: 10 px at 6.25 gives
// 62.5. Sizes in metres are divided by the ground size of a pixel and ignore the device scale: 10
// m at 2 m per pixel gives 5. When the ground size is 0 or nothing converts, the result is 0 and
// not a division by zero.
TEST(SizeValueTest, ConvertsToDevicePixels) {
    const struct {
        SizeValue size;
        double metresPerPixel; // < 0: the transformer converts nothing
        double deviceScale;
        double pixels;
    } cases[] = {
        {{10, false}, 2, 1.0, 10}, {{10, false}, 2, 6.25, 62.5}, {{10, true}, 2, 6.25, 5},
        {{10, true}, 0, 1.0, 0},   {{10, true}, -1, 1.0, 0},
    };
    for (const auto& c : cases) {
        ScaledDCT transformer(c.metresPerPixel, c.deviceScale);
        EXPECT_DOUBLE_EQ(SizeValueToPixels(c.size, transformer), c.pixels)
            << c.size.value << (c.size.metres ? " m" : " px") << " at " << c.metresPerPixel;
    }
}

// For a list of two points, index 2 is the one past the end: Set and Insert both append there,
// while Remove fails. Index 3 and -1 fail for the operations tried with them. A failed call
// returns false and leaves the list as it was, and a clone shows the same points in either case.
TEST(PointListTest, IndexesAtTheCountAppendAndBeyondItFail) {
    const struct {
        const char* operation;
        int index;
        bool done;
        std::vector<double> after;
    } cases[] = {
        {"Set", 2, true, {1, 2, 9}},  {"Insert", 2, true, {1, 2, 9}},
        {"Set", 3, false, {1, 2}},    {"Insert", 3, false, {1, 2}},
        {"Set", -1, false, {1, 2}},   {"Insert", -1, false, {1, 2}},
        {"Set", 0, true, {9, 2}},     {"Insert", 0, true, {9, 1, 2}},
        {"Remove", 2, false, {1, 2}}, {"Remove", -1, false, {1, 2}},
        {"Remove", 0, true, {2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.operation) + " " + std::to_string(c.index));
        PointList list;
        list.Append(At(1));
        list.Append(At(2));
        const std::string op = c.operation;
        const bool done = op == "Set"      ? list.Set(c.index, At(9))
                          : op == "Insert" ? list.Insert(c.index, At(9))
                                           : list.Remove(c.index);
        EXPECT_EQ(done, c.done);
        EXPECT_EQ(Xs(list), c.after);
        EXPECT_EQ(Xs(*list.Clone()), c.after);
    }
}

// An element starts with an empty point list and no model of its own; GetModel then hands out
// default values. GetOrCreateModel is the call that gives the element its own model, so code that
// only reads should stay with GetModel and leave HasModel false.
TEST(ElementInfoTest, ReadsDefaultsUntilTheFirstWriteMakesAModel) {
    ElementInfo element(std::make_unique<TestPainter>());
    EXPECT_EQ(element.GetPainter()->Element(), &element);
    ASSERT_NE(element.GetPointList(), nullptr);
    EXPECT_EQ(element.GetPointList()->Count(), 0);
    EXPECT_FALSE(element.HasModel());

    // This reference is kept past the first write on purpose: further down it is compared with the
    // element's own model and checked to still hold a line width of 3.
    const Attribute::Model& defaults = element.GetModel();
    EXPECT_EQ(defaults.setMask, 0);
    EXPECT_EQ(defaults.name, "");
    EXPECT_EQ(defaults.sides, 4);
    EXPECT_EQ(defaults.sideLength, (SizeValue{10, false}));
    EXPECT_EQ(defaults.radius, (SizeValue{10, false}));
    EXPECT_EQ(defaults.text, "Beschriftung");
    EXPECT_EQ(defaults.textReference, 0);
    EXPECT_EQ(defaults.fontColour, 0u);
    EXPECT_EQ(defaults.fontName, "");
    EXPECT_EQ(defaults.fontSize, 0);
    EXPECT_EQ(defaults.textBackground, 0xFFFFFF);
    EXPECT_EQ(defaults.textRotation, 0);
    EXPECT_EQ(defaults.lineWidth, 3);
    EXPECT_EQ(defaults.lineStyle, 0);
    EXPECT_EQ(defaults.lineColour, 0xFF00FFu);
    EXPECT_EQ(defaults.fillStyle, 0);
    EXPECT_EQ(defaults.fillColour, 0x800080u);
    EXPECT_EQ(defaults.fillBackground, -1);
    // The default icon is the first one of the folder set, so the non-null check after this needs
    // the data set's symbol folder to be loaded.
    EXPECT_EQ(defaults.symbolIcon, SymbolIcon::GetByIndex(0));
    EXPECT_NE(defaults.symbolIcon, nullptr);
    EXPECT_TRUE(defaults.customNames.empty());
    EXPECT_TRUE(defaults.customValues.empty());

    // The first write makes a model of its own with only the written field changed.
    Attribute::Model& model = element.GetOrCreateModel();
    EXPECT_NE(&model, &defaults);
    // Writing a field and marking it are two steps. The fields are plain members, so the
    // assignment leaves setMask alone, and MarkSet has to follow it. For the line width it sets
    // bit 0x10.
    model.lineWidth = 7;
    model.MarkSet(Attribute::kLineWidth);
    EXPECT_TRUE(element.HasModel());
    EXPECT_EQ(&element.GetModel(), &model);
    Attribute::Model expected;
    expected.lineWidth = 7;
    expected.setMask = 0x10;
    EXPECT_EQ(model.setMask, expected.setMask);
    EXPECT_EQ(model.lineWidth, 7);
    EXPECT_EQ(model.text, expected.text);
    EXPECT_EQ(model.lineColour, expected.lineColour);
    EXPECT_EQ(model.symbolIcon, expected.symbolIcon);
    EXPECT_EQ(defaults.lineWidth, 3);
    // A second element without a model still reads 3, which shows that the write did not reach the
    // values that elements without a model read.
    EXPECT_EQ(ElementInfo(std::make_unique<TestPainter>()).GetModel().lineWidth, 3);
}

// Built-in attributes have one bit each in a mask of 16 bits, with the text rotation on the
// highest, 0x8000. Ids without a bit, here the kind, the folder name and the custom id 1, may be
// passed to MarkSet too: the mask stays 0 and IsSet answers false.
TEST(ElementInfoTest, SetMaskAndCustomAttributes) {
    Attribute::Model model;
    const struct {
        int id;
        uint16_t bit;
    } bits[] = {{Attribute::kName, 0x2},
                {Attribute::kSideLength, 0x4},
                {Attribute::kSymbolIcon, 0x400},
                {Attribute::kTextRotation, 0x8000},
                {Attribute::kKind, 0},
                {Attribute::kFolderName, 0},
                {1, 0}};
    for (const auto& b : bits) {
        Attribute::Model one;
        one.MarkSet(b.id);
        EXPECT_EQ(one.setMask, b.bit) << b.id;
        EXPECT_EQ(one.IsSet(b.id), b.bit != 0) << b.id;
    }
    model.customNames = {"Höhe", "Weg", "Höhe"};
    model.customValues = {"1", "2", "3"};
    // With duplicate names the first one wins, so "Höhe" gives 0 and not 2. The comparison
    // respects case. A name that is not found gives the number of names, here 3, so callers have
    // to compare the result with the size before using it as an index.
    EXPECT_EQ(model.FindCustomAttribute("Höhe"), 0u);
    EXPECT_EQ(model.FindCustomAttribute("Weg"), 1u);
    EXPECT_EQ(model.FindCustomAttribute("weg"), 3u);
    EXPECT_EQ(model.Clone()->customValues, model.customValues);
}

// Both setters take the handle by reference and swap: the element gets the new object and the
// caller's handle gets the previous one. After SetPointList the handle holds the element's former
// list, which is empty but not null.
TEST(ElementInfoTest, ExchangesPointListsAndModelsWithTheHandle) {
    ElementInfo element(std::make_unique<TestPainter>());
    auto points = std::make_unique<PointList>();
    points->Append(At(5));
    element.SetPointList(points);
    EXPECT_EQ(element.GetPointList()->Count(), 1);
    ASSERT_NE(points, nullptr);
    EXPECT_EQ(points->Count(), 0);

    // The handle always gets a model back, the defaults when the element had none.
    auto model = std::make_unique<Attribute::Model>();
    model->name = "Weg";
    element.SetModel(model);
    EXPECT_EQ(element.GetModel().name, "Weg");
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->name, "");
}

// A clone is a deep copy with one exception: its painter is newly created and not copied, so sizes
// cached for the original can't be mistaken for the copy's. Painter and view of the copy point
// back to the copy, and the list and the model are separate objects.
TEST(ElementInfoTest, ClonesCopyDataAndStartPaintersWithoutCachedState) {
    ElementInfo element(std::make_unique<TestPainter>());
    static_cast<TestPainter*>(element.GetPainter())->cachedWidth = 32;
    element.SetTreeAttrView(std::make_unique<TestView>());
    // Set to a value other than the one a new view starts with, so that the check on the copy
    // shows that the visibility was carried over.
    element.GetTreeAttrView()->SetVisible(false);
    element.GetPointList()->Append(At(1));
    element.GetPointList()->Append(At(2));
    element.GetOrCreateModel().name = "Kirche";

    const auto copy = element.Clone();
    ASSERT_NE(copy->GetPainter(), nullptr);
    EXPECT_NE(copy->GetPainter(), element.GetPainter());
    EXPECT_EQ(copy->GetPainter()->GetKind(), 3);
    EXPECT_EQ(copy->GetPainter()->Element(), copy.get());
    EXPECT_EQ(static_cast<TestPainter*>(copy->GetPainter())->cachedWidth, 0);
    ASSERT_NE(copy->GetTreeAttrView(), nullptr);
    EXPECT_NE(copy->GetTreeAttrView(), element.GetTreeAttrView());
    EXPECT_EQ(copy->GetTreeAttrView()->Element(), copy.get());
    EXPECT_FALSE(copy->GetTreeAttrView()->Visible());
    // Guards against a clone that redirects the original view's owner while it sets up the new
    // one.
    EXPECT_EQ(element.GetTreeAttrView()->Element(), &element);
    EXPECT_EQ(Xs(*copy->GetPointList()), (std::vector<double>{1, 2}));
    EXPECT_NE(copy->GetPointList(), element.GetPointList());
    ASSERT_TRUE(copy->HasModel());
    EXPECT_NE(&copy->GetModel(), &element.GetModel());
    EXPECT_EQ(copy->GetModel().name, "Kirche");

    // Without a model the copy reads the defaults too.
    ElementInfo plain(std::make_unique<TestPainter>());
    plain.SetTreeAttrView(std::make_unique<TestView>());
    // Cloning must not create a model as a side effect, or the copy would count as having
    // attributes of its own.
    EXPECT_FALSE(plain.Clone()->HasModel());

    // A folder: only its view.
    auto view = std::make_unique<TestView>();
    // The flags are set before the view is moved into the element, since the handle is empty
    // afterwards. The folder made from it has neither painter nor point list, and its clone has to
    // cope with both being null.
    view->flags = TreeAttrView::Base::kContainer;
    const auto folder = ElementInfo::ElementInfoFromTreeView(std::move(view));
    EXPECT_EQ(folder->GetTreeAttrView()->Element(), folder.get());
    const auto folderCopy = folder->Clone();
    EXPECT_EQ(folderCopy->GetPainter(), nullptr);
    EXPECT_EQ(folderCopy->GetPointList(), nullptr);
    EXPECT_EQ(folderCopy->GetTreeAttrView()->GetFlags(), TreeAttrView::Base::kContainer);
    EXPECT_EQ(folderCopy->GetTreeAttrView()->Element(), folderCopy.get());
}

// Sizes never shrink in these cases: 72 dpi keeps 3 as 3. On printers the factor is a whole
// number, 6 at 600 dpi, so 64 gives 384 and not 400. At 150 dpi the results are 2 for 1 and 5 for
// 3, which is 1.56 and 4.69 rounded.
TEST(CanvasScaleTest, KeepsScreenSizesAndGrowsOnPrinters) {
    // The expected numbers are worked out for a screen of 96 dpi. With another screen resolution
    // they would all be off, so the test stops here.
    ASSERT_EQ(ScreenResolution(), 96);
    const struct {
        int dpi;
        int n;
        int scaled;
    } cases[] = {{96, 1, 1},   {96, 3, 3},     {96, 64, 64}, {72, 3, 3},  {600, 1, 6},
                 {600, 3, 18}, {600, 64, 384}, {300, 3, 9},  {150, 3, 5}, {150, 1, 2}};
    for (const auto& c : cases) {
        Canvas canvas(c.dpi);
        EXPECT_EQ(ScaleToCanvas(*canvas.dc, c.n), c.scaled) << c.n << " at " << c.dpi << " dpi";
    }
}

TEST(PenTest, StylesWidthsAndColours) {
    using Platform::PenStyle;
    const struct {
        int width;
        uint8_t style;
        int dpi;
        PenStyle pen;
        int penWidth;
    } cases[] = {
        {1, 1, 96, PenStyle::Dash, 1},       {3, 1, 96, PenStyle::Dash, 3},
        {3, 1, 600, PenStyle::Dash, 18},     {3, 0, 96, PenStyle::Solid, 3},
        {3, 2, 96, PenStyle::Dot, 3},        {3, 3, 96, PenStyle::DashDot, 3},
        {3, 4, 96, PenStyle::DashDotDot, 3}, {3, 5, 96, PenStyle::Null, 3},
        {3, 6, 96, PenStyle::Solid, 3},      {3, 255, 96, PenStyle::Solid, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " px, style " + std::to_string(c.style) + ", " +
                     std::to_string(c.dpi) + " dpi");
        Attribute::Model model;
        model.lineWidth = c.width;
        model.lineStyle = c.style;
        // Colours keep red in the low byte, so 0x0000FF is red. The dash test that follows reads
        // it back from the picture as qRgb(255, 0, 0).
        model.lineColour = 0x0000FF;
        Canvas canvas(c.dpi);
        model.SetupPen(*canvas.dc);
        EXPECT_EQ(canvas.dc->GetPen().style, c.pen);
        EXPECT_EQ(canvas.dc->GetPen().width, c.penWidth);
        EXPECT_EQ(canvas.dc->GetPen().color, 0x0000FFu);
    }
}

TEST(PenTest, WideDashedLinesKeepTheirGaps) {
    for (const int width : {1, 3}) {
        SCOPED_TRACE(width);
        Attribute::Model model;
        model.lineWidth = width;
        model.lineStyle = 1;
        model.lineColour = 0x0000FF;
        Canvas canvas(96);
        model.SetupPen(*canvas.dc);
        canvas.dc->MoveTo(10, 20);
        canvas.dc->LineTo(190, 20);
        // Dropping the context ends the painting, so that the pixels read below are the finished
        // line.
        canvas.dc.reset();
        // Along the line: dashes of red with white gaps between them.
        int dashes = 0;
        bool inDash = false;
        for (int x = 10; x < 190; ++x) {
            const bool red = canvas.image.pixel(x, 20) == qRgb(255, 0, 0);
            // Counts a dash at its first red pixel only, when the pixel before it was not red. A
            // solid line would therefore give 1 and miss the minimum of 5.
            dashes += red && !inDash;
            inDash = red;
        }
        EXPECT_GE(dashes, 5);
        // Across a dash: as many red rows as the pen is wide.
        int x = 10;
        // Stops one pixel before the first red one, which is why the column measured below is x +
        // 1. The rows 10 to 29 enclose the line at y = 20 with room on both sides.
        while (canvas.image.pixel(x + 1, 20) != qRgb(255, 0, 0))
            ++x;
        int rows = 0;
        for (int y = 10; y < 30; ++y)
            rows += canvas.image.pixel(x + 1, y) == qRgb(255, 0, 0);
        EXPECT_EQ(rows, width);
    }
}

// The two arrays are paired by position. Values beyond the last style, 8 and 255, give an empty
// brush, unlike unknown line styles, which give a solid pen. The colour is set even when the brush
// paints nothing.
TEST(BrushTest, FillStylesInOrderAndNothingBeyond) {
    using Platform::BrushStyle;
    const BrushStyle styles[] = {BrushStyle::Solid,
                                 BrushStyle::Null,
                                 BrushStyle::Horizontal,
                                 BrushStyle::Vertical,
                                 BrushStyle::ForwardDiagonal,
                                 BrushStyle::BackwardDiagonal,
                                 BrushStyle::Cross,
                                 BrushStyle::DiagonalCross,
                                 BrushStyle::Null,
                                 BrushStyle::Null};
    const uint8_t fillStyles[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 255};
    for (size_t i = 0; i < std::size(fillStyles); ++i) {
        Attribute::Model model;
        model.fillStyle = fillStyles[i];
        model.fillColour = 0x00FF00;
        Canvas canvas(96);
        model.SetupBrush(*canvas.dc);
        EXPECT_EQ(canvas.dc->GetBrush().style, styles[i]) << int(fillStyles[i]);
        EXPECT_EQ(canvas.dc->GetBrush().color, 0x00FF00u);
    }
}

// Without a font name the stored size and colour are ignored and the font is black Arial of 10
// points: 10 * 96 / 72 gives 13 pixels, and 83 at 600 dpi. Only the rotation still counts. With a
// name, 12 points give 16 pixels at 96 dpi, and sizes of 0 or below give a height of 0.
TEST(FontTest, SizesColoursAndRotation) {
    const struct {
        const char* name;
        int32_t points;
        int32_t rotation;
        int dpi;
        const char* family;
        int pixels;
        COLORREF colour;
        int escapement;
    } cases[] = {
        {"", 30, 0, 96, "Arial", 13, 0, 0},
        {"", 30, 900, 600, "Arial", 83, 0, 900},
        {"Times", 12, 0, 96, "Times", 16, 0x0000FF, 0},
        {"Times", 12, 450, 600, "Times", 100, 0x0000FF, 450},
        {"Times", 0, 0, 96, "Times", 0, 0x0000FF, 0},
        // The model keeps any size; setting up a font stops at 1000 points.
        {"Times", INT_MAX, 0, 96, "Times", 1333, 0x0000FF, 0},
        {"Times", INT_MAX, 0, 600, "Times", 8333, 0x0000FF, 0},
        {"Times", -5, 0, 96, "Times", 0, 0x0000FF, 0},
        // Whole turns are left out.
        {"Times", 12, 3600 + 450, 96, "Times", 16, 0x0000FF, 450},
        {"Times", 12, INT_MIN, 96, "Times", 16, 0x0000FF, INT_MIN % 3600},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.points) + " pt " +
                     std::to_string(c.rotation) + " at " + std::to_string(c.dpi));
        Attribute::Model model;
        model.fontName = c.name;
        model.fontSize = c.points;
        model.fontColour = 0x0000FF;
        model.textRotation = c.rotation;
        Platform::FontSpec font;
        // An arbitrary start colour, so that a set-up which forgets to write the colour can't pass
        // for one that wrote black.
        COLORREF colour = 0x123456;
        model.SetupFont(font, colour, c.dpi);
        EXPECT_EQ(font.family, QString::fromUtf8(c.family));
        EXPECT_EQ(font.pixelHeight, c.pixels);
        EXPECT_EQ(colour, c.colour);
        // Rotations are in tenths of a degree and reduced by the remainder of 3600, which keeps
        // the sign: 4050 becomes 450, and INT_MIN becomes -848.
        EXPECT_EQ(font.escapement, c.escapement);
        // The limit of 1000 points applies to the font being set up and is not written back to the
        // model.
        EXPECT_EQ(model.fontSize, c.points);
    }
}

TEST(FontTest, CanvasFontFollowsTheCanvasResolution) {
    Attribute::Model model;
    model.fontName = "DejaVu Sans";
    model.fontSize = 10;
    Canvas screen(96);
    Canvas printer(600);
    model.SetupCanvasFont(*screen.dc);
    model.SetupCanvasFont(*printer.dc);
    const QSize small = screen.dc->TextExtent(QStringLiteral("Kirche"));
    const QSize large = printer.dc->TextExtent(QStringLiteral("Kirche"));
    // The ideal ratio is 6.25. Extents are whole pixels and the screen text is only a few pixels
    // high, so a rounding of one pixel there moves the ratio noticeably; the tolerance allows for
    // that.
    EXPECT_NEAR(double(large.height()) / small.height(), 600.0 / 96, 0.7);
    EXPECT_NEAR(double(large.width()) / small.width(), 600.0 / 96, 0.7);
}
