// The many-layer plug-in through its seven functions: composing pixels from the layers switched
// on, group headers, information and activation, and tables whose records do not fit.

#include "VskFixture.h"

#include "manylayers/VaskManyLayers.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace {

using VskFixture::LayerRecord;
using Colour = std::array<uint8_t, 3>; // blue, green, red

// RGBQUAD lists blue, green, red. The three bytes differ, so a composed pixel with two channels
// swapped would not match; greys such as kGrey could not show that.
const RGBQUAD kDefault{200, 201, 202, 0};
const RGBQUAD kRed{0, 0, 255, 0}, kGreen{0, 255, 0, 0}, kBlue{255, 0, 0, 0};
const RGBQUAD kGrey{90, 90, 90, 0};

// Drops the reserved fourth byte, which a 24-bit pixel has no room for, and keeps the byte order
// that Compose reads from the output.
Colour Of(RGBQUAD q) {
    return {q.rgbBlue, q.rgbGreen, q.rgbRed};
}

// A table held by the plug-in for the life of the object.
class Table {
public:
    // The object's address is the plug-in's key, so a copy would ask under a key that holds no
    // table; keep instances in place. Alloc sees just the head, and the body is copied into its
    // buffer afterwards, so the records can first be read at a later call.
    explicit Table(const std::vector<uint8_t>& body) {
        const VSK_ChunkHead head{3, 0, DWORD(body.size())};
        BYTE* buffer = VaskManyLayersDLL_Alloc(Key(), &head);
        EXPECT_NE(buffer, nullptr);
        // data() of an empty vector may be null, which memcpy must not be given even for zero
        // bytes.
        if (buffer && !body.empty())
            std::memcpy(buffer, body.data(), body.size());
    }
    ~Table() { VaskManyLayersDLL_Remove(Key()); }
    const void* Key() const { return this; }

    // Composes one row of pixels of `bits` bits (values little-endian); empty when refused.
    std::vector<Colour> Compose(const std::vector<uint32_t>& pixels, int bits) const {
        // Splits each value into bytes, lowest first: 0x332210 at 24 bits becomes 10 22 33.
        std::vector<uint8_t> in;
        for (uint32_t v : pixels)
            for (int i = 0; i < bits / 8; ++i)
                in.push_back(uint8_t(v >> (8 * i)));
        BITMAPINFOHEADER h{};
        h.biWidth = LONG(pixels.size());
        h.biHeight = 1;
        // This is the depth of the composed output; the depth of the stored pixels goes to
        // Transform separately as `bits`.
        h.biBitCount = 24;
        // Rounds the row up to a multiple of four bytes: 3 pixels need 9 bytes and get 12, 4
        // pixels need exactly 12.
        std::vector<uint8_t> out((pixels.size() * 3 + 3) & ~size_t(3));
        // A refusal gives an empty vector, which cannot equal an expected row of one or more
        // pixels, so it fails the comparison instead of passing unnoticed.
        if (!VaskManyLayersDLL_Transform(Key(), &h, out.data(), bits, in.data()))
            return {};
        std::vector<Colour> colours;
        for (size_t i = 0; i < pixels.size(); ++i)
            colours.push_back({out[3 * i], out[3 * i + 1], out[3 * i + 2]});
        return colours;
    }
};

// The value read at `bit` picks a colour counting from 1: value 1 gives colours[0], and 0 gives
// none. Code 24 takes its colour from the pixel itself and code 0 marks a group, so both go
// without a colour list.
LayerRecord Layer(uint8_t code, uint16_t bit, std::vector<RGBQUAD> colours,
                  const std::string& name = "Ebene") {
    LayerRecord r;
    r.flags = code;
    r.bitOffset = bit;
    r.colours = std::move(colours);
    r.name = name;
    return r;
}

// The top bit of the flags switches a record off and leaves the code below it intact: code 2
// becomes 0x82. The record is taken by value, so the caller's own stays switched on.
LayerRecord Off(LayerRecord r) {
    r.flags |= 0x80;
    return r;
}

// A group header keeps its member count in the field where a layer has its bit offset. The members
// are the records that directly follow it.
LayerRecord Group(uint16_t members, const std::string& name = "Gruppe") {
    return Layer(0, members, {}, name);
}

// One row of pixels with the colour expected for each. `count` replaces the record count written
// into the table; the last two cases use it to claim more or fewer records than there are.
struct ComposeCase {
    const char* what;
    std::vector<LayerRecord> records;
    int bits;
    std::vector<uint32_t> pixels;
    std::vector<RGBQUAD> expected;
    std::optional<uint32_t> count = std::nullopt;
};

TEST(LayerTable, ComposesPixelsFromTheActiveLayers) {
    // These four records contradict their own contents. A wrong colour count costs that record its
    // colours but the next one is still found, while a wrong length ends the index, since the
    // start of the next record depends on it.
    LayerRecord pastRecord = Layer(2, 0, {kRed});
    pastRecord.colourCount = 40; // the colour table would run 156 bytes past its record
    LayerRecord pastBody = Layer(2, 0, {kRed});
    pastBody.length = 4000;
    LayerRecord tooShort = Layer(2, 0, {kRed});
    tooShort.length = 4;
    LayerRecord unterminated = Layer(2, 0, {kRed});
    unterminated.unterminated = true;

    // Some values traced: 0b0101 holds 1 in bits 0-1 and 1 in bits 2-3, so both layers offer a
    // colour and the first gives red. 0b1011 holds 3 in its low three bits, above the two colours
    // there, so bit 3 decides and gives blue. 0x8000 >> 13 is 4, the fourth colour, grey; 0x1FFF
    // >> 13 is 0, the default. For the damaged tables, a green layer placed before the damage
    // shows that earlier records still work.
    const ComposeCase cases[] = {
        {"no active record gives a colour: the default",
         {Layer(4, 0, {kRed})},
         8,
         {0, 1, 2},
         {kDefault, kRed, kDefault}},
        {"the earlier active record wins",
         {Layer(2, 0, {kRed}), Layer(2, 2, {kGreen})},
         8,
         {0b0101, 0b0100, 0b0001},
         {kRed, kGreen, kRed}},
        {"a switched-off layer is passed over",
         {Off(Layer(2, 0, {kRed})), Layer(2, 2, {kGreen})},
         8,
         {0b0101, 0b0001},
         {kGreen, kDefault}},
        {"values 0 and above the colour count fall through",
         {Layer(3, 0, {kRed, kGreen}), Layer(1, 3, {kBlue})},
         8,
         {0b1011, 0b1000, 0b1010, 0b0001},
         {kBlue, kBlue, kGreen, kRed}},
        {"code 3 at bit offset 13 reads bits 13 to 15",
         {Layer(3, 13, {kRed, kGreen, kBlue, kGrey, kRed, kRed, kRed})},
         16,
         {0x8000, 0x1FFF, 0x6000},
         {kGrey, kDefault, kBlue}},
        {"a value wider than four bits is not masked",
         {Layer(9, 4, {kRed, kGreen})},
         8,
         {0x20, 0x10, 0x30},
         {kGreen, kRed, kDefault}},
        {"code 24 copies the raw colour at its byte",
         {Layer(1, 0, {kRed}), Layer(24, 0, {})},
         24,
         {0x332210, 0x010203},
         {RGBQUAD{0x10, 0x22, 0x33, 0}, kRed}},
        {"a switched-on group header is passed over",
         {Group(1), Layer(1, 0, {kRed})},
         8,
         {1, 0},
         {kRed, kDefault}},
        {"a value whose byte lies outside the pixel gives no colour",
         {Layer(1, 9, {kRed}), Layer(24, 0, {}), Layer(1, 0, {kGreen})},
         8,
         {0xFF},
         {kGreen}},
        {"a raw colour reaching past the pixel gives no colour",
         {Layer(24, 8, {}), Layer(1, 0, {kGreen})},
         16,
         {1},
         {kGreen}},
        {"a colour table past its record gives no colour",
         {pastRecord, Layer(1, 0, {kGreen})},
         8,
         {1},
         {kGreen}},
        {"a name without its zero still gives its colour", {unterminated}, 8, {1}, {kRed}},
        {"a record past the body and those after it are not indexed",
         {Layer(1, 1, {kGreen}), pastBody, Layer(1, 0, {kBlue})},
         8,
         {1, 2},
         {kDefault, kGreen}},
        {"a record shorter than its head ends the index",
         {tooShort, Layer(1, 0, {kBlue})},
         8,
         {1},
         {kDefault}},
        {"a switched-off group's member count past the index hides the rest",
         {Layer(1, 1, {kGreen}), Off(Group(5000)), Layer(1, 0, {kBlue})},
         8,
         {1, 2},
         {kDefault, kGreen}},
        {"a record count far beyond the body",
         {Layer(1, 0, {kBlue})},
         8,
         {1},
         {kBlue},
         0xFFFFFFFFu},
        {"a count below the records leaves the rest out",
         {Layer(1, 1, {kGreen}), Layer(1, 0, {kBlue})},
         8,
         {1, 2},
         {kDefault, kGreen},
         1u},
    };
    for (const ComposeCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case has its own table, removed at the end of the pass, so no layer state carries
        // over to the next.
        const Table table(VskFixture::LayerTableBody(kDefault, c.records, c.count));
        std::vector<Colour> expected;
        for (const RGBQUAD& q : c.expected)
            expected.push_back(Of(q));
        EXPECT_EQ(table.Compose(c.pixels, c.bits), expected);
    }
}

TEST(LayerTable, SwitchedOffGroupHidesItsMembersAndRestoresTheirOwnStates) {
    // Group of two (A on, B off by itself), then C outside the group.
    const Table table(
        VskFixture::LayerTableBody(kDefault, {Off(Group(2)), Layer(1, 0, {kRed}),
                                              Off(Layer(1, 1, {kGreen})), Layer(1, 2, {kBlue})}));
    // Bit 0 belongs to A (record 1), bit 1 to B (record 2) and bit 2 to C (record 3). The three
    // pixels therefore set all of them, A and B, and B alone.
    const std::vector<uint32_t> pixels{0b111, 0b011, 0b010};
    EXPECT_EQ(table.Compose(pixels, 8), (std::vector{Of(kBlue), Of(kDefault), Of(kDefault)}));
    // Switching on the group brings back A but not B, which is still off by its own flag: 0b010
    // stays at the default.
    ASSERT_TRUE(VaskManyLayersDLL_SetActivation(table.Key(), 0, TRUE));
    EXPECT_EQ(table.Compose(pixels, 8), (std::vector{Of(kRed), Of(kRed), Of(kDefault)}));
    ASSERT_TRUE(VaskManyLayersDLL_SetActivation(table.Key(), 2, TRUE));
    EXPECT_EQ(table.Compose(pixels, 8), (std::vector{Of(kRed), Of(kRed), Of(kGreen)}));
    // B is now on by itself, yet the group hides it again, so the result equals the first one.
    ASSERT_TRUE(VaskManyLayersDLL_SetActivation(table.Key(), 0, FALSE));
    EXPECT_EQ(table.Compose(pixels, 8), (std::vector{Of(kBlue), Of(kDefault), Of(kDefault)}));
}

TEST(LayerTable, AnswersInformationOnlyForRecordsThatHoldIt) {
    // Claims three colours, 12 bytes, but stores one of 4.
    LayerRecord pastRecord = Layer(2, 0, {kRed}, "Farben");
    pastRecord.colourCount = 3;
    LayerRecord unterminated = Layer(2, 0, {kRed}, "Offen");
    unterminated.unterminated = true;
    // The name is split after \xDF because a hex escape takes every hex digit that follows, and
    // the "e" of "en" is one.
    const Table table(
        VskFixture::LayerTableBody(kDefault, {Group(2, "Verkehr"),
                                              Off(Layer(1, 0, {kRed},
                                                        "Stra\xDF"
                                                        "en")),
                                              Layer(1, 0, {}, "ab"), pastRecord, unterminated}));
    // Records that cannot answer for their information still count, as their lengths lead
    // correctly to the next record.
    ASSERT_EQ(VaskManyLayersDLL_GetNumLayers(table.Key()), 5);
    // `active` is -1 for a record switched on and 0 for one switched off. Indexes 5 and -1 lie
    // just outside the table at either end.
    const struct {
        int index;
        bool ok;
        const char* name;
        DWORD members;
        int active;
    } cases[] = {
        {0, true, "Verkehr", 2, -1},
        {1, true,
         "Stra\xDF"
         "en",
         0, 0},
        {2, false, nullptr, 0, 0}, // 11 bytes long: too short to be named
        {3, false, nullptr, 0, 0}, // its colours reach past the record
        {4, false, nullptr, 0, 0}, // its name has no end
        {5, false, nullptr, 0, 0},
        {-1, false, nullptr, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        ManyLayerInfo info{};
        ASSERT_EQ(VaskManyLayersDLL_GetLayerInfo(table.Key(), c.index, &info), c.ok ? TRUE : FALSE);
        if (!c.ok)
            continue;
        EXPECT_STREQ(info.name, c.name);
        EXPECT_EQ(info.memberCount, c.members);
        EXPECT_EQ(info.active, c.active);
    }
    // Activation needs a record longer than 11 bytes and an index of the table.
    EXPECT_TRUE(VaskManyLayersDLL_SetActivation(table.Key(), 1, TRUE));
    // Switched on with TRUE, which is 1, the layer reports -1; compare with that or with zero, not
    // with TRUE.
    ManyLayerInfo info{};
    ASSERT_TRUE(VaskManyLayersDLL_GetLayerInfo(table.Key(), 1, &info));
    EXPECT_EQ(info.active, -1);
    EXPECT_FALSE(VaskManyLayersDLL_SetActivation(table.Key(), 2, FALSE));
    EXPECT_FALSE(VaskManyLayersDLL_SetActivation(table.Key(), 5, FALSE));
    // Record 0 does hold its information, so the refusal here comes from the null pointer alone.
    EXPECT_FALSE(VaskManyLayersDLL_GetLayerInfo(table.Key(), 0, nullptr));
}

TEST(LayerTable, TakesOnlyLayerTablesAndForgetsThem) {
    // Just the address serves as key; the value is not used.
    int key = 0;
    const struct {
        WORD group, type;
        bool taken;
    } heads[] = {{3, 0, true}, {3, 1, false}, {2, 0, false}, {1, 3, false}};
    for (const auto& h : heads) {
        const VSK_ChunkHead head{h.group, h.type, 16};
        EXPECT_EQ(VaskManyLayersDLL_Alloc(&key, &head) != nullptr, h.taken)
            << h.group << "/" << h.type;
    }
    EXPECT_EQ(VaskManyLayersDLL_Alloc(&key, nullptr), nullptr);
    // The first head was taken and the later ones, like the null head, were refused under the same
    // key. The table is still held, so a refused Alloc does not discard an earlier one.
    EXPECT_TRUE(VaskManyLayersDLL_IsGraphic(&key));
    VaskManyLayersDLL_Remove(&key);
    EXPECT_FALSE(VaskManyLayersDLL_IsGraphic(&key));
    EXPECT_EQ(VaskManyLayersDLL_GetNumLayers(&key), 0);
    BITMAPINFOHEADER h{};
    h.biWidth = h.biHeight = 1;
    uint8_t in[2] = {}, out[4] = {};
    // The header and both buffers are good for one 8-bit pixel, so what makes this fail is the
    // removed table.
    EXPECT_FALSE(VaskManyLayersDLL_Transform(&key, &h, out, 8, in));

    // A body too short for its head has no records and composes nothing.
    const Table shortBody({1, 2, 3, 0, 1});
    // IsGraphic tells that a table is held for the key, not that its contents can be used.
    EXPECT_TRUE(VaskManyLayersDLL_IsGraphic(shortBody.Key()));
    EXPECT_EQ(VaskManyLayersDLL_GetNumLayers(shortBody.Key()), 0);
    // The row is refused outright rather than filled with a default colour.
    EXPECT_TRUE(shortBody.Compose({1}, 8).empty());
}

TEST(LayerTable, RefusesPixelsOfFewerThanEightBitsAndLeavesTheBufferAlone) {
    const Table table(VskFixture::LayerTableBody(kDefault, {Layer(1, 0, {kRed})}));
    BITMAPINFOHEADER h{};
    h.biWidth = 8;
    h.biHeight = 2;
    h.biBitCount = 24;
    // Eight bytes suffice for both depths: two rows of 4 bytes at 4 bits, and two rows of 1 byte
    // padded to 4 at 1 bit.
    const std::vector<uint8_t> in(8, 0xFF);
    for (int bits : {1, 4}) {
        // 0x5A is 90, which occurs in neither kDefault nor kRed, so a single composed pixel would
        // show.
        std::vector<uint8_t> out(24 * 2, 0x5A);
        EXPECT_FALSE(VaskManyLayersDLL_Transform(table.Key(), &h, out.data(), bits, in.data()));
        EXPECT_EQ(out, std::vector<uint8_t>(48, 0x5A)) << bits;
    }
}

TEST(LayerTable, PadsComposedRowsToWholeWords) {
    // 16-bit pixels, 6 wide: 12 bytes in, 18 composed bytes out, padded to 20.
    const Table table(VskFixture::LayerTableBody(kDefault, {Layer(1, 0, {kRed})}));
    BITMAPINFOHEADER h{};
    h.biWidth = 6;
    h.biHeight = 3;
    h.biBitCount = 24;
    std::vector<uint8_t> in;
    // A chequerboard: neighbouring rows are opposite, so reading or writing a row one too early or
    // late turns its colours round.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 6; ++x)
            in.insert(in.end(), {uint8_t((x + y) % 2), 0});
    // Filled with a non-zero value so that the padding is seen to be written as zero, not merely
    // left alone.
    std::vector<uint8_t> out(20 * 3, 0x5A);
    ASSERT_TRUE(VaskManyLayersDLL_Transform(table.Key(), &h, out.data(), 16, in.data()));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 6; ++x) {
            const Colour want = (x + y) % 2 ? Of(kRed) : Of(kDefault);
            // Rows start 20 bytes apart, not 18: pixel 2 of row 1 is at 20 + 6 = 26.
            const uint8_t* p = &out[size_t(y) * 20 + size_t(x) * 3];
            EXPECT_EQ((Colour{p[0], p[1], p[2]}), want) << x << "," << y;
        }
    // The OR is zero just when both padding bytes, 18 and 19 of the row, are zero.
    for (int y = 0; y < 3; ++y)
        EXPECT_EQ(out[size_t(y) * 20 + 18] | out[size_t(y) * 20 + 19], 0) << y;
}

} // namespace
