// Loads the input as an OVL file into a drawing tree, as the drawing page does.

#include "TreeLoad.h"

#include "formats/ovl/OvlFileTypes.h"

namespace {
Modul::UserDraw::FileTypes::LoadOVL& Loader() {
    static Modul::UserDraw::FileTypes::LoadOVL loader;
    return loader;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    FuzzTree::Initialize(argc, argv, Loader(), "ovl",
                         "[Overlay]\nSymbols=7\n[Symbol 1]\nTyp=1\nPath=x\n[Symbol 2]\nTyp=2\n"
                         "[Symbol 3]\nTyp=3\n[Symbol 4]\nTyp=4\n[Symbol 5]\nTyp=5\n"
                         "[Symbol 6]\nTyp=6\n[Symbol 7]\nTyp=7\n");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzTree::Load(Loader(), "ovl", data, size);
    return 0;
}
