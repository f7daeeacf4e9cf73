/*
 * Runs a loader against a library copied into a temporary folder, against one sought beside the
 * test program, and against a system library. Load and Symbol report a failure as false or null,
 * so each test can go on with the same loader afterwards.
 */
#include "platform/LibraryLoader.h"

#include "BmpFiles.h"

#include <gtest/gtest.h>

using Platform::LibraryLoader;

TEST(LibraryLoader, FailedLoadIsTriedAgainOnNextNeed) {
    TestSupport::TempDir dir;
    LibraryLoader loader(dir.Path() / LibraryLoader::FileName("LoaderTest"));
    EXPECT_FALSE(loader.Load());
    EXPECT_EQ(loader.Symbol("TalvoraLoaderTestAnswer"), nullptr);

    // No Load call follows the copy: Function has to load the library itself, so the failed
    // attempt above must not have been remembered.
    std::filesystem::copy_file(LOADER_TEST_LIBRARY, dir.Path() / "libLoaderTest.so");
    auto answer = loader.Function<int (*)()>("TalvoraLoaderTestAnswer");
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer(), 42);
    EXPECT_EQ(loader.Symbol("NoSuchFunction"), nullptr);
}

TEST(LibraryLoader, LooksOnlyBesideTheLoadingModule) {
    // The test program's folder holds no such library, whatever the current folder holds.
    const auto here =
        LibraryLoader::ModuleFolder(reinterpret_cast<const void*>(&LibraryLoader::FileName));
    EXPECT_FALSE(here.empty());
    auto loader = LibraryLoader::BesideModule(
        "LoaderTest", reinterpret_cast<const void*>(&LibraryLoader::FileName));
    EXPECT_EQ(loader.Name(), (here / "libLoaderTest.so").string());
    EXPECT_FALSE(loader.Load());
}

TEST(LibraryLoader, SystemLibraryBySoname) {
    auto bz2 = LibraryLoader::System("libbz2.so.1.0");
    EXPECT_TRUE(bz2.Load());
    EXPECT_NE(bz2.Symbol("BZ2_bzBuffToBuffDecompress"), nullptr);
}
