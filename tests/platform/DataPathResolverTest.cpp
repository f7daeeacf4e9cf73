/*
 * Resolves path texts written the Windows way against a small folder tree and compares the results
 * with the real paths on disk. The fixture builds the tree before a test runs, and the test makes
 * its own resolver on the base folder. Results are optional paths, empty where the text or the
 * start folder leads outside the base.
 */
#include "platform/DataPathResolver.h"

#include "BmpFiles.h"

#include <fstream>

#include <gtest/gtest.h>

namespace fs = std::filesystem;
using Platform::DataPathResolver;

namespace {
class DataPaths : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(dir.Path() / "base/karten");
        fs::create_directories(dir.Path() / "base/DATEN/sub");
        std::ofstream(dir.Path() / "base/karten/qz_uek_b.vsk") << "x";
        std::ofstream(dir.Path() / "base/DATEN/Orte.QDB") << "x";
        // Lies beside the base, so that a text such as ..\outside.txt names a file that exists and
        // is refused for where it lies.
        std::ofstream(dir.Path() / "outside.txt") << "x";
    }
    TestSupport::TempDir dir;
};
} // namespace

TEST_F(DataPaths, ResolvesWithoutRegardToCase) {
    const DataPathResolver resolver(dir.Path() / "base");
    const fs::path base = resolver.Base();
    // A drive letter or a leading separator is dropped and the rest starts at the base. A last
    // part that is not on disk is kept, so karten\missing.vsk still resolves.
    struct Case {
        const char* text;
        fs::path expected;
    } cases[] = {
        {"KARTEN\\QZ_UEK_B.VSK", base / "karten/qz_uek_b.vsk"},
        {"\\Karten\\qz_UEK_b.vsk", base / "karten/qz_uek_b.vsk"},
        {"D:\\daten\\orte.qdb", base / "DATEN/Orte.QDB"},
        {"daten/SUB/..\\orte.qdb", base / "DATEN/Orte.QDB"},
        {".\\karten\\.\\qz_uek_b.vsk", base / "karten/qz_uek_b.vsk"},
        {"karten\\missing.vsk", base / "karten/missing.vsk"},
    };
    for (const Case& c : cases) {
        const auto got = resolver.Resolve(c.text);
        ASSERT_TRUE(got.has_value()) << c.text;
        EXPECT_EQ(*got, c.expected) << c.text;
    }
}

TEST_F(DataPaths, RelativeNamesStartAtTheGivenFolder) {
    const DataPathResolver resolver(dir.Path() / "base");
    EXPECT_EQ(resolver.Resolve("..\\orte.qdb", dir.Path() / "base/DATEN/sub"),
              resolver.Base() / "DATEN/Orte.QDB");
    EXPECT_EQ(resolver.Resolve("\\KARTEN\\QZ_UEK_B.VSK", dir.Path() / "base/DATEN"),
              resolver.Base() / "karten/qz_uek_b.vsk");
    EXPECT_FALSE(resolver.Resolve("x", dir.Path()).has_value()) << "a start outside the base";
}

TEST_F(DataPaths, NeverLeavesTheBaseFolder) {
    const DataPathResolver resolver(dir.Path() / "base");
    // The link leads to the base's parent, so link\outside.txt leaves the base without a .. in its
    // text.
    fs::create_directory_symlink(dir.Path(), dir.Path() / "base/link");
    for (const char* text :
         {"..\\outside.txt", "\\..\\outside.txt", "karten\\..\\..\\outside.txt",
          "C:\\..\\outside.txt", "\\\\host\\share\\x.vsk", "//host/share/x", "link\\outside.txt"})
        EXPECT_FALSE(resolver.Resolve(text).has_value()) << text;
}
