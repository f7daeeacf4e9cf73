#include "CodecLibraries.h"
#include "EngineTestSupport.h"
#include "TileDecoders.h"

#include <gtest/gtest.h>

using namespace EngineTest;
using VskFixture::Coding;
using VskFixture::Form;

namespace {

std::vector<uint8_t> Repeat(size_t n, uint8_t v) {
    return std::vector<uint8_t>(n, v);
}

// Points the engine at other codec libraries for one test and back at the defaults after it.
class CodecOverride {
public:
    CodecOverride(std::optional<std::filesystem::path> bzip2,
                  std::optional<std::filesystem::path> lbComp) {
        auto loader = [](const std::optional<std::filesystem::path>& p) {
            return p ? std::make_unique<Platform::LibraryLoader>(*p) : nullptr;
        };
        Engine::CodecLibraries::Process().OverrideForTesting(loader(bzip2), loader(lbComp));
    }
    ~CodecOverride() { Engine::CodecLibraries::Process().OverrideForTesting(nullptr, nullptr); }
};

std::vector<uint8_t> XorTile(std::span<const uint8_t> tile) {
    std::vector<uint8_t> out(tile.begin(), tile.end());
    for (auto& b : out)
        b ^= 0x5A;
    return out;
}

// Every pixel of the map reads as written, or every pixel reads 0.
void ExpectPixels(const std::string& path, const VskFixture::Image& image, bool blank) {
    OpenMap map(path);
    ASSERT_TRUE(map);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            ASSERT_EQ(ReadPixel(*map, x, y, false),
                      blank ? std::vector<uint8_t>(size_t((image.bitCount + 7) / 8), 0)
                            : ExpectedBytes(image, x, y, false))
                << x << "," << y;
}

} // namespace

TEST(RleDecoder, DecodesEveryKindOfRun) {
    const struct {
        std::vector<uint8_t> in;
        std::vector<uint8_t> out;
    } cases[] = {
        {{0x02, 0x41, 0x42, 0x43}, {0x41, 0x42, 0x43}},
        {{0x81, 0x7A}, Repeat(3, 0x7A)},
        {{0x80, 0x11}, Repeat(2, 0x11)},
        {{0xFE, 0x11}, Repeat(128, 0x11)},
        {{0xFF, 0x00, 0x00, 0x20}, Repeat(129, 0x20)},
        {{0xFF, 0x01, 0x00, 0x20}, Repeat(130, 0x20)},
        {{0xFF, 0xFF, 0xFF, 0x20}, Repeat(65664, 0x20)},
        {{0x00, 0x09, 0x81, 0x07}, {0x09, 0x07, 0x07, 0x07}},
        {{}, {}},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> out(c.out.size() + 3, 0xEE);
        EXPECT_TRUE(Engine::RleDecoder().Decode(c.in.data(), uint32_t(c.in.size()), out.data(),
                                                uint32_t(c.out.size())));
        EXPECT_TRUE(std::equal(c.out.begin(), c.out.end(), out.begin()));
        EXPECT_EQ(out.back(), 0xEE) << "nothing written past the output length";
    }
}

TEST(RleDecoder, FailsOnBrokenStreams) {
    const struct {
        const char* name;
        std::vector<uint8_t> in;
        uint32_t outLen;
        std::vector<uint8_t> written; // the part written before failing
    } cases[] = {
        {"repeat without its value", {0x85}, 16, {}},
        {"long repeat without its value", {0xFF, 0x00, 0x00}, 200, {}},
        {"long repeat without its count", {0xFF, 0x00}, 200, {}},
        {"literal past the end of the input", {0x03, 0x41, 0x42}, 16, {}},
        {"repeat past the output", {0x00, 0x41, 0x83, 0x7A}, 4, {0x41, 0x7A, 0x7A, 0x7A}},
        {"literal past the output", {0x04, 1, 2, 3, 4, 5}, 3, {1, 2, 3}},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> out(c.outLen + 1, 0xEE);
        EXPECT_FALSE(
            Engine::RleDecoder().Decode(c.in.data(), uint32_t(c.in.size()), out.data(), c.outLen))
            << c.name;
        EXPECT_TRUE(std::equal(c.written.begin(), c.written.end(), out.begin())) << c.name;
        EXPECT_EQ(out[c.outLen], 0xEE) << c.name;
    }
}

TEST(Bzip2Decoder, DecodesWholeStreamsOnly) {
    const auto tile = VskFixture::DecodedTile(Spec(Form::C, Coding::Raw, 8, 256, 256), 0, 0);
    const auto packed = VskFixture::Bzip2Encode(tile);
    Engine::Bzip2Decoder decoder;
    ASSERT_TRUE(decoder.IsBound());
    std::vector<uint8_t> out(tile.size());
    EXPECT_TRUE(
        decoder.Decode(packed.data(), uint32_t(packed.size()), out.data(), uint32_t(out.size())));
    EXPECT_EQ(out, tile);
    EXPECT_FALSE(decoder.Decode(packed.data(), uint32_t(packed.size() / 2), out.data(),
                                uint32_t(out.size())))
        << "truncated stream";
    EXPECT_FALSE(decoder.Decode(packed.data(), uint32_t(packed.size()), out.data(),
                                uint32_t(out.size() - 1)))
        << "more than the tile";
}

// Without libbz2 a bzip2 map still opens and reads blank; the library is looked for again for
// the next file.
TEST(Bzip2Decoder, MissingLibraryLeavesTilesBlank) {
    const auto spec = Spec(Form::C, Coding::Bzip2, 8);
    TestSupport::TempDir dir;
    const auto path = Save(dir, VskFixture::Write(spec).bytes);
    {
        CodecOverride missing(dir.Path() / "libbz2-missing.so", std::nullopt);
        EXPECT_FALSE(Engine::Bzip2Decoder().IsBound());
        ExpectPixels(path, spec.image, true);
    }
    ExpectPixels(path, spec.image, false);
}

TEST(LbCompDecoder, UsesTheOutsideCodecWhenPresent) {
    auto spec = Spec(Form::C, Coding::Outside, 24);
    spec.encoder = XorTile;
    TestSupport::TempDir dir;
    const auto path = Save(dir, VskFixture::Write(spec).bytes);
    {
        // By default the codec is looked for beside the engine, where the tests never put it.
        SCOPED_TRACE("codec missing");
        ExpectPixels(path, spec.image, true);
    }
    {
        SCOPED_TRACE("fake codec loaded");
        CodecOverride fake(std::nullopt, std::filesystem::path(FAKE_LBCOMP_LIBRARY));
        ExpectPixels(path, spec.image, false);

        Engine::LbCompDecoder decoder(32, 16, 3);
        ASSERT_TRUE(decoder.IsBound());
        const std::vector<uint8_t> in(32 * 16 * 3, 0x5A);
        std::vector<uint8_t> out(in.size(), 0xEE);
        EXPECT_FALSE(
            decoder.Decode(in.data(), uint32_t(in.size()), out.data(), uint32_t(out.size() - 1)))
            << "output smaller than width x height x bytes per pixel";
        EXPECT_EQ(out.front(), 0xEE);
        EXPECT_FALSE(decoder.Decode(in.data(), 10, out.data(), uint32_t(out.size())))
            << "the codec's own refusal";
    }
}
