// Loads the input as an OVL file into a drawing tree, as the drawing page does.

#include "LoadIntoTree.h"

#include "formats/ovl/OvlFileTypes.h"

namespace {
void LoadOnce(const uint8_t* data, size_t size) {
    static Modul::UserDraw::FileTypes::LoadOVL loader;
    FuzzFormats::LoadIntoTree(loader, "ovl", data, size);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    return FuzzFormats::Initialize(argc, argv, LoadOnce,
                                   "[Overlay]\nSymbols=7\n[Symbol 1]\nTyp=1\nPath=x\n[Symbol 2]\n"
                                   "Typ=2\n[Symbol 3]\nTyp=3\n[Symbol 4]\nTyp=4\n[Symbol 5]\n"
                                   "Typ=5\n[Symbol 6]\nTyp=6\n[Symbol 7]\nTyp=7\n");
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    LoadOnce(data, size);
    return 0;
}
