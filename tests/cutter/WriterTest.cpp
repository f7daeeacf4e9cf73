// Failures of the cut and of the writer: each answers FALSE and leaves the target path as it
// was. And the writer as a tool uses it, over a tile source of its own.

#include "CutterTestSupport.h"

#include "cutter/GraphicWriter_VSK.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <limits>

using namespace CutterTest;
using VaskCut::GraphicWriter_VSK;

namespace {

// Three bytes that are no map, so a target that was replaced or partly written cannot be mistaken
// for the old one.
const std::vector<uint8_t> kOldTarget{'a', 'l', 't'};

// Files in the folder besides the ones named: a failed write must leave nothing behind.
std::vector<std::string> OtherFiles(const std::filesystem::path& dir,
                                    std::initializer_list<std::string> known) {
    // Only names directly in the folder are compared, and their order does not matter, since
    // callers expect an empty list.
    std::vector<std::string> others;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        const auto name = e.path().filename().string();
        if (std::find(known.begin(), known.end(), name) == known.end())
            others.push_back(name);
    }
    return others;
}

// A tool's tile source: an 8-bit map of 2 x 2 raw tiles of 32 x 16 whose pixel values count up.
class CountingSource : public VaskCut::TileSource {
public:
    // The header starts zeroed, so biCompression stays 0 and the tiles count as raw.
    CountingSource() {
        header_.biSize = 40;
        header_.biWidth = 32;
        header_.biHeight = 16;
        header_.biPlanes = 1;
        header_.biBitCount = 8;
        for (int i = 0; i < 256; ++i)
            palette_.push_back(RGBQUAD{uint8_t(i), uint8_t(255 - i), 7, 0});
        chunks_.push_back({1, 3, {0x0F, 0, 0, 7, 'W', 'a', 'l', 'd', 0}});
        chunks_.push_back({1, 3, {0x0F, 0, 8, 15, 'S', 'e', 'e', 0}});
    }
    // 64 x 32 pixels in tiles of 32 x 16 make two columns and two rows, four tiles in all.
    uint32_t ImageWidth() const override { return 64; }
    uint32_t ImageHeight() const override { return 32; }
    const BITMAPINFOHEADER& TileHeader() const override { return header_; }
    std::span<const RGBQUAD> Palette() const override { return palette_; }
    // In a bitmap header a count of 0 stands for the full palette of the bit depth, here the 256
    // entries filled above.
    uint32_t ColoursUsed() const override { return 0; }
    std::span<const VaskCut::Chunk> PassThroughChunks() const override { return chunks_; }
    // The span handed out points into tile_, which the next call refills, so a caller must be done
    // with one tile before asking for another.
    bool StoredTile(uint32_t column, uint32_t row, std::span<const uint8_t>& tile) override {
        if (column == missingColumn)
            return false;
        // 32 x 16 pixels of one byte. A row of 32 bytes is already a multiple of four and needs no
        // padding.
        tile_.assign(512, 0);
        // Bottom-up rows: stored row 0 is the tile's bottom row.
        for (uint32_t y = 0; y < 16; ++y)
            for (uint32_t x = 0; x < 32; ++x)
                tile_[(15 - y) * 32 + x] = uint8_t(Value(column * 32 + x, row * 16 + y));
        tile = std::span<const uint8_t>(tile_).first(tileBytes);
        return true;
    }
    // One step right adds 1 and one step down adds 3, so shifted or flipped rows show up as wrong
    // values. Pixel (33, 17) is 33 + 51 = 84; it lies at (1, 1) of tile (1, 1), stored at byte (15
    // - 1) * 32 + 1 = 449.
    static uint32_t Value(uint32_t x, uint32_t y) { return (x + 3 * y) & 0xFF; }

    // Beyond the last column, 1, so no tile is missing unless a test sets this.
    uint32_t missingColumn = 99;
    size_t tileBytes = 512; // at most 512

private:
    BITMAPINFOHEADER header_{};
    std::vector<RGBQUAD> palette_;
    std::vector<VaskCut::Chunk> chunks_;
    std::vector<uint8_t> tile_;
};

} // namespace

TEST(CutFailure, EachFailureAnswersFalseAndLeavesTheTargetAsItWas) {
    TestSupport::TempDir dir;
    const auto written = VskFixture::Write(Spec(Form::C, Coding::RunLength));
    const auto sourcePath = EngineTest::Save(dir, written.bytes, "map.vsk");
    // A fixed-form map whose last tile lies partly past the end of the file.
    auto truncated = VskFixture::Write(Spec(Form::B, Coding::RunLength)).bytes;
    truncated.erase(truncated.end() - 3, truncated.end());
    const auto truncatedPath = EngineTest::Save(dir, truncated, "truncated.vsk");
    // A second name for the same file: comparing paths would not show that writing here hits the
    // source.
    std::filesystem::create_hard_link(sourcePath, dir.Path() / "link.vsk");
    const auto target = dir.Path() / "target.vsk";
    Reader source(sourcePath);
    Reader broken(truncatedPath);
    ASSERT_TRUE(source && broken);

    struct Case {
        const char* name;
        VaskCut_Reader* reader;
        // Left, top, right, bottom in tiles, with right and bottom exclusive: {2, 0, 2, 2} holds
        // no column, and {3, 3, 5, 5} reaches the damaged last tile (4, 4).
        RECT tiles;
        std::filesystem::path target;
    } cases[] = {
        {"RightBeforeLeft", *source, {3, 0, 1, 2}, target},
        {"BottomAboveTop", *source, {0, 3, 2, 1}, target},
        {"NoColumn", *source, {2, 0, 2, 2}, target},
        {"NoRow", *source, {0, 2, 2, 2}, target},
        {"RightOfTheGrid", *source, {5, 0, 7, 2}, target},
        {"BelowTheGrid", *source, {0, 6, 2, 9}, target},
        {"LeftOfTheGrid", *source, {-5, 0, -1, 2}, target},
        {"TargetIsTheSource", *source, {0, 0, 2, 2}, sourcePath},
        {"TargetIsALinkToTheSource", *source, {0, 0, 2, 2}, dir.Path() / "link.vsk"},
        {"TileMissingFromTheFile", *broken, {3, 3, 5, 5}, target},
        {"NoReader", nullptr, {0, 0, 2, 2}, target},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // When the target is the source or its link, writing the old content there would destroy
        // the map the reader has open, so those cases expect the map's own bytes instead.
        const bool isSource = c.target != target;
        if (!isSource) {
            ASSERT_TRUE(VskFixture::WriteFile(c.target, kOldTarget));
        }
        EXPECT_FALSE(VaskCut_CutTiles(c.reader, &c.tiles, c.target.c_str()));
        EXPECT_EQ(FileBytes(c.target), isSource ? written.bytes : kOldTarget);
        EXPECT_EQ(OtherFiles(dir.Path(), {"map.vsk", "truncated.vsk", "link.vsk", "target.vsk"}),
                  std::vector<std::string>{});
    }
    EXPECT_FALSE(VaskCut_CutTiles(*source, nullptr, target.c_str()));
    const RECT tiles{0, 0, 1, 1};
    // The target's folder does not exist, and the failed cut must not create it.
    EXPECT_FALSE(VaskCut_CutTiles(*source, &tiles, (dir.Path() / "nix" / "cut.vsk").c_str()));
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "nix"));
    // Index 2 is NoColumn, so this line depends on the order of the table. An estimate reports
    // failure as 0.
    EXPECT_EQ(VaskCut_EstimateFinalSize(*source, &cases[2].tiles), 0);
    EXPECT_EQ(VaskCut_EstimateFinalSize(nullptr, &tiles), 0);
}

// Offsets in the file are 32-bit: a cut past 4 GiB is refused. Its estimate is not wrapped: up
// to what a long long holds it is exact, beyond that it is the largest long long.
TEST(CutFailure, CutPastFourGibIsRefused) {
    // 70000 / 32 leaves a remainder, hence the extra column: 2188 x 4375 = 9,572,500 tiles. At 512
    // bytes each that is 4,901,120,000 bytes, above 4,294,967,296. The case asks for 3000 x 5000
    // tiles, so its estimate also shows that the rectangle is limited to the grid.
    constexpr long long kTiles70000 = (70000 / 32 + 1) * (70000 / 16);
    constexpr long long kLargest = std::numeric_limits<long long>::max();
    const struct Case {
        const char* name;
        int tileWidth, tileHeight, bits;
        uint32_t side; // pixels, far more than the file holds
        RECT tiles;
        long long estimate;
    } cases[] = {
        {"PastFourGib", 32, 16, 8, 70000, {0, 0, 3000, 5000}, 128 + 4 * 256 + kTiles70000 * 512},
        // 2^31 x (2^31 - 1) tiles of 4 bytes: below 2^64 but above the largest long long.
        {"PastLongLong", 2, 1, 16, 0xFFFFFFFFu, {0, 0, 0x7FFFFFFF, 0x7FFFFFFF}, kLargest},
        // 2^31 x 2^31 tiles of 4 bytes: 2^64 bytes, which wraps to 0 in 64 bits.
        {"PastSixtyFourBits", 2, 2, 8, 0xFFFFFFFFu, {0, 0, 0x7FFFFFFF, 0x7FFFFFFF}, kLargest},
    };
    TestSupport::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto spec = Spec(Form::B, Coding::Raw);
        spec.tileWidth = c.tileWidth;
        spec.tileHeight = c.tileHeight;
        // The file holds a single pixel; the huge size exists only in the header fields patched
        // below. That is enough because fixed-form files open without their tiles being present,
        // and raw tiles all have the same size.
        spec.image = VskFixture::MakeImage(1, 1, c.bits);
        auto written = VskFixture::Write(spec);
        written.Put32(4, c.side);
        written.Put32(8, c.side);
        Reader source(EngineTest::Save(dir, written.bytes));
        ASSERT_TRUE(source);
        const auto target = dir.Path() / "target.vsk";
        ASSERT_TRUE(VskFixture::WriteFile(target, kOldTarget));
        EXPECT_EQ(VaskCut_EstimateFinalSize(*source, &c.tiles), c.estimate);
        EXPECT_FALSE(VaskCut_CutTiles(*source, &c.tiles, target.c_str()));
        EXPECT_EQ(FileBytes(target), kOldTarget);
    }
}

// A write that fails half-way (here the file-size limit of the process) leaves no new file.
TEST(CutFailure, FailedWriteLeavesTheTargetAsItWas) {
    TestSupport::TempDir dir;
    Reader source(EngineTest::Save(dir, VskFixture::Write(Spec(Form::C, Coding::Raw)).bytes));
    ASSERT_TRUE(source);
    const auto target = dir.Path() / "target.vsk";
    ASSERT_TRUE(VskFixture::WriteFile(target, kOldTarget));
    // All 25 tiles of 512 bytes, 12,800 bytes together, so the limit of 4000 set below is reached
    // while the file is being written.
    const RECT all{0, 0, 5, 5};
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // Crossing the limit raises SIGXFSZ, which by default ends the process. Ignored, it lets the
    // write call fail with an error the writer can report.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    // Only the soft limit is lowered; with the hard limit untouched, the process may raise it
    // again afterwards.
    small.rlim_cur = 4000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is kept and checked later, because the limit holds for the whole process: it has
    // to be lifted before the test framework or later tests write anything, whatever the cut
    // answered.
    const BOOL ok = VaskCut_CutTiles(*source, &all, target.c_str());
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(ok);
    EXPECT_EQ(FileBytes(target), kOldTarget);
    EXPECT_EQ(OtherFiles(dir.Path(), {"map.vsk", "target.vsk"}), std::vector<std::string>{});
}

TEST(Writer, ToolsWriteMapsThroughTheirOwnTileSource) {
    TestSupport::TempDir dir;
    const auto target = dir.Path() / "tool.vsk";
    ASSERT_TRUE(VskFixture::WriteFile(target, kOldTarget));
    // The replaced file was private; the new one stays so.
    const auto privateFile =
        std::filesystem::perms::owner_read | std::filesystem::perms::owner_write;
    std::filesystem::permissions(target, privateFile);
    CountingSource source;
    GraphicWriter_VSK writer(target, source);
    ASSERT_TRUE(writer.Write()) << writer.Error();
    // The tiles follow the head without gaps: 2048 bytes for the four of them.
    EXPECT_EQ(std::filesystem::file_size(target), GraphicWriter_VSK::HeadBytes(source) + 4 * 512);
    EXPECT_EQ(std::filesystem::status(target).permissions(), privateFile);

    // Read back through the engine first, so that an error shared by the cutter's writer and
    // reader would not go unnoticed.
    EngineTest::OpenMap map(target.string());
    ASSERT_TRUE(map);
    int size[2];
    ASSERT_TRUE(VSK_GetSize(*map, size));
    EXPECT_EQ(size[0], 64);
    EXPECT_EQ(size[1], 32);
    // Steps of 5 and 7 give 70 pixels spread over all four tiles. Had the rows been stored upside
    // down, y = 0 would show the values of y = 15, which are 45 higher.
    for (uint32_t y = 0; y < 32; y += 5)
        for (uint32_t x = 0; x < 64; x += 7)
            EXPECT_EQ(EngineTest::ReadPixel(*map, x, y, false),
                      std::vector<uint8_t>{uint8_t(CountingSource::Value(x, y))});
    const auto back = VaskCut::GraphicReader_VSK::Open(target);
    ASSERT_TRUE(back);
    // The source's two chunks arrive unchanged in number, and both are recognised as layers.
    EXPECT_EQ(back->PassThroughChunks().size(), 2u);
    EXPECT_EQ(back->LayerCount(), 2);
}

TEST(Writer, FailuresNameTheirCause) {
    TestSupport::TempDir dir;
    const auto target = dir.Path() / "tool.vsk";
    // A stored tile 4 GiB long, mapped but never touched: refused before anything is written.
    const size_t huge = size_t(0x100000000ull);
    void* pages =
        mmap(nullptr, huge, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    ASSERT_NE(pages, MAP_FAILED);
    // Claims compression so that a stored length other than 512 is acceptable as such. A raw tile
    // of the wrong length is answered as not found, as shortTile shows, and the size limit would
    // not be reached.
    class HugeTile : public CountingSource {
    public:
        explicit HugeTile(const uint8_t* bytes) : bytes_(bytes) {
            // The qualified call matters: a plain TileHeader() would pick the override below and
            // copy compressed_, still all zero, onto itself.
            compressed_ = CountingSource::TileHeader();
            compressed_.biCompression = 1;
        }
        const BITMAPINFOHEADER& TileHeader() const override { return compressed_; }
        bool StoredTile(uint32_t, uint32_t, std::span<const uint8_t>& tile) override {
            tile = std::span<const uint8_t>(bytes_, 0x100000000ull);
            return true;
        }

    private:
        const uint8_t* bytes_;
        BITMAPINFOHEADER compressed_{};
    };

    CountingSource missing;
    // Column 0 is still delivered, so the source fails only part of the way through its tiles.
    missing.missingColumn = 1;
    CountingSource shortTile;
    // Twelve bytes short of a raw 32 x 16 tile.
    shortTile.tileBytes = 500;
    HugeTile hugeTile(static_cast<const uint8_t*>(pages));
    CountingSource anywhere;
    struct Case {
        // A reference, because TileSource is abstract and each case must keep the behaviour of its
        // own derived class.
        VaskCut::TileSource& source;
        std::filesystem::path target;
        // Compared byte for byte. The o umlaut is the single Latin-1 byte F6, and its literal is
        // split there because the following f is a hex digit and would be read as part of the
        // escape.
        const char* error;
    } cases[] = {
        {missing, target, "Interner Fehler in GraphicWriter_VSK: Kachel nicht gefunden"},
        {shortTile, target, "Interner Fehler in GraphicWriter_VSK: Kachel nicht gefunden"},
        {hugeTile, target, "Fehler beim Schreiben in die Datei"},
        {anywhere, dir.Path() / "nix" / "tool.vsk",
         "Konnte VSK-Datei nicht \xF6"
         "ffnen"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        GraphicWriter_VSK writer(c.target, c.source);
        EXPECT_FALSE(writer.Write());
        EXPECT_EQ(writer.Error(), c.error);
        // No name is excepted here, so not even the target itself may exist after a failure.
        EXPECT_EQ(OtherFiles(dir.Path(), {}), std::vector<std::string>{});
    }
    // Only after the loop, since hugeTile hands out spans into this mapping.
    munmap(pages, huge);
}

TEST(ExportedLibrary, ExportsTheFiveFunctionsByPlainName) {
    // The library is loaded at run time and its symbols looked up by name, as a host without the
    // import library would do it.
    void* lib = dlopen(VASKCUT_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(lib, nullptr) << dlerror();
    for (const char* name : {"VaskCut_Open", "VaskCut_GetTileSize", "VaskCut_EstimateFinalSize",
                             "VaskCut_CutTiles", "VaskCut_Close"})
        EXPECT_NE(dlsym(lib, name), nullptr) << name;
    // The writer's C++ interface is there for tools; the reader and cache stay inside.
    EXPECT_NE(dlsym(lib, "_ZN7VaskCut17GraphicWriter_VSK5WriteEv"), nullptr);
    EXPECT_EQ(dlsym(lib, "_ZN7VaskCut12CutTileCache8InstanceEv"), nullptr);

    TestSupport::TempDir dir;
    const auto path = EngineTest::Save(dir, VskFixture::Write(Spec(Form::C, Coding::Bzip2)).bytes);
    // Taking the pointer types from the header's declarations keeps these casts in step with the
    // interface.
    const auto open = reinterpret_cast<decltype(&VaskCut_Open)>(dlsym(lib, "VaskCut_Open"));
    const auto cut = reinterpret_cast<decltype(&VaskCut_CutTiles)>(dlsym(lib, "VaskCut_CutTiles"));
    const auto close = reinterpret_cast<decltype(&VaskCut_Close)>(dlsym(lib, "VaskCut_Close"));
    VaskCut_Reader* reader = open(path.c_str());
    ASSERT_NE(reader, nullptr);
    const RECT tiles{1, 1, 3, 3};
    EXPECT_TRUE(cut(reader, &tiles, (dir.Path() / "cut.vsk").c_str()));
    close(reader);
    // A missing file gives a null reader, and closing a null reader must be harmless.
    EXPECT_EQ(open((dir.Path() / "nothing.vsk").c_str()), nullptr);
    close(nullptr);
}
