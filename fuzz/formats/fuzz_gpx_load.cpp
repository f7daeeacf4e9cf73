// Loads the input as a GPX file into a drawing tree, as the drawing page does.

#include "LoadIntoTree.h"

#include "formats/gpx/GpxFileTypes.h"

namespace {
void LoadOnce(const uint8_t* data, size_t size) {
    static Modul::UserDraw::FileTypes::LoadGPX loader;
    FuzzFormats::LoadIntoTree(loader, "gpx", data, size);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    return FuzzFormats::Initialize(
        argc, argv, LoadOnce, "<gpx><wpt lat=\"1\" lon=\"2\"/><trk><trkseg/><trkseg/></trk></gpx>");
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    LoadOnce(data, size);
    return 0;
}
