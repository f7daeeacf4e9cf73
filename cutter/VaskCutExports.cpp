// The exported functions of the cutter. No exception leaves the library: a failure inside
// answers the function's failure value.

#include "GraphicReader_VSK.h"
#include "SubAreaTileSource.h"

#include "cutter/VaskCut.h"

using VaskCut::GraphicReader_VSK;

// The handle the exports hand out is the reader itself.
struct VaskCut_Reader {
    std::unique_ptr<GraphicReader_VSK> reader;
};

extern "C" {

VaskCut_Reader* VaskCut_Open(const char* path) {
    if (!path)
        return nullptr;
    try {
        auto reader = GraphicReader_VSK::Open(path);
        return reader ? new VaskCut_Reader{std::move(reader)} : nullptr;
    } catch (...) {
        return nullptr;
    }
}

void VaskCut_GetTileSize(VaskCut_Reader* reader, int out[2]) {
    if (!reader || !out)
        return;
    out[0] = reader->reader->TileHeader().biWidth;
    out[1] = reader->reader->TileHeader().biHeight;
}

long long VaskCut_EstimateFinalSize(VaskCut_Reader* reader, const RECT* tiles) {
    if (!reader || !tiles)
        return 0;
    try {
        return static_cast<long long>(VaskCut::EstimateFinalSize(*reader->reader, *tiles));
    } catch (...) {
        return 0;
    }
}

BOOL VaskCut_CutTiles(VaskCut_Reader* reader, const RECT* tiles, const char* outPath) {
    if (!reader || !tiles || !outPath)
        return FALSE;
    try {
        return VaskCut::CutTiles(*reader->reader, *tiles, outPath) ? TRUE : FALSE;
    } catch (...) {
        return FALSE;
    }
}

void VaskCut_Close(VaskCut_Reader* reader) {
    delete reader;
}

} // extern "C"
