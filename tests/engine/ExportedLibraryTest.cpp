// The shared library as a host loads it: plain C names, and nothing else of the engine visible.

#include "EngineTestSupport.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

// Looks the functions up by name, then opens a map and reads it through the pointers found, so a
// name that resolves must also lead to a working function.
TEST(ExportedLibrary, ExportsPlainNamesOnly) {
    void* lib = dlopen(VASKVIEW32_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(lib, nullptr) << dlerror();
    for (const char* name : {"VSK_Open", "VSK_Duplicate", "VSK_Close", "VSK_GetSize",
                             "VSK_GetBitsPerPixel", "VSK_GetBitCount", "VSK_GetColorCount",
                             "VSK_GetColor", "VSK_GetDataByteCount", "VSK_GetDataBytes"})
        EXPECT_NE(dlsym(lib, name), nullptr) << name;
    // A mangled C++ name: finding it would mean that a class member had become visible outside the
    // library.
    EXPECT_EQ(dlsym(lib, "_ZN6Engine9TileCache7ProcessEv"), nullptr)
        << "engine classes stay inside";

    using namespace EngineTest;
    TestSupport::TempDir dir;
    const auto spec = Spec(VskFixture::Form::B, VskFixture::Coding::RunLength, 4);
    const auto path = Save(dir, VskFixture::Write(spec).bytes);
    // decltype takes the signature from the header without calling or linking the function, so the
    // pointer type follows the declaration.
    const auto open = reinterpret_cast<decltype(&VSK_Open)>(dlsym(lib, "VSK_Open"));
    const auto getSize = reinterpret_cast<decltype(&VSK_GetSize)>(dlsym(lib, "VSK_GetSize"));
    const auto getBytes =
        reinterpret_cast<decltype(&VSK_GetDataBytes)>(dlsym(lib, "VSK_GetDataBytes"));
    const auto close = reinterpret_cast<decltype(&VSK_Close)>(dlsym(lib, "VSK_Close"));
    const VSK_MapHandle map = open(path.c_str());
    ASSERT_NE(map, 0u);
    int size[2];
    EXPECT_TRUE(getSize(map, size));
    EXPECT_EQ(size[0], 70);
    BYTE out[4];
    // The last pixel of the default 70 by 45 image. With colour it reads as four bytes: blue,
    // green, red and 0.
    const Coord at{VSK_KIND_MAPPIXEL, map, 69, 44};
    EXPECT_TRUE(getBytes(map, &at, out, TRUE));
    EXPECT_EQ(std::vector<uint8_t>(out, out + 4), ExpectedBytes(spec.image, 69, 44, true));
    close(map);
}
