// Loads the input as an overlay file into a drawing tree, as the drawing page does.

#include "TreeLoad.h"

#include "formats/xml/QntFileTypes.h"

namespace {
Modul::UserDraw::FileTypes::LoadQNT& Loader() {
    static Modul::UserDraw::FileTypes::LoadQNT loader;
    return loader;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    FuzzTree::Initialize(argc, argv, Loader(), "qnt",
                         "<Quarnet Type=\"Overlay\"><Folder/><Text/><BitmapIcon><Icon "
                         "Name=\"x\"/></BitmapIcon><Symbol/><LineArea/></Quarnet>");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzTree::Load(Loader(), "qnt", data, size);
    return 0;
}
