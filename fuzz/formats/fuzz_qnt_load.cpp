// Loads the input as an overlay file into a drawing tree, as the drawing page does.

#include "LoadIntoTree.h"

#include "formats/xml/QntFileTypes.h"

namespace {
void LoadOnce(const uint8_t* data, size_t size) {
    static Modul::UserDraw::FileTypes::LoadQNT loader;
    FuzzFormats::LoadIntoTree(loader, "qnt", data, size);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    return FuzzFormats::Initialize(argc, argv, LoadOnce,
                                   "<Quarnet Type=\"Overlay\"><Folder/><Text/><BitmapIcon><Icon "
                                   "Name=\"x\"/></BitmapIcon><Symbol/><LineArea/></Quarnet>");
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    LoadOnce(data, size);
    return 0;
}
