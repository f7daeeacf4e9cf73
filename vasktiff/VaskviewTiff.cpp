// The six functions of the TIFF library, over libtiff. Files are opened read-only; libtiff's
// warnings and errors are not printed (a file it cannot read simply fails).

#include <tiffio.h>

#include <cstdarg>
#include <cstdint>

#define VASKVIEW_TIFF_API extern "C" __attribute__((visibility("default")))

namespace {

void Quiet(const char*, const char*, va_list) {}

// The bytes TIFFReadTile writes, as the engine sizes its buffer from the same fields: whole rows
// of tile width x samples x bits, tile length rows. False when libtiff would write more.
bool TileFitsFields(TIFF* tif) {
    uint32_t width = 0, length = 0;
    uint16_t bits = 0, samples = 0, planar = 0;
    if (!TIFFGetFieldDefaulted(tif, TIFFTAG_TILEWIDTH, &width) ||
        !TIFFGetFieldDefaulted(tif, TIFFTAG_TILELENGTH, &length) ||
        !TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bits) ||
        !TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samples) ||
        !TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar))
        return false;
    const uint64_t pixelBits = planar == PLANARCONFIG_CONTIG ? uint64_t(bits) * samples : bits;
    const uint64_t expected = (uint64_t(width) * pixelBits + 7) / 8 * length;
    const tmsize_t size = TIFFTileSize(tif);
    return size > 0 && uint64_t(size) <= expected;
}

} // namespace

VASKVIEW_TIFF_API void* VSK_TIFF_Open(const char* path, const char* mode) {
    TIFFSetErrorHandler(Quiet);
    TIFFSetWarningHandler(Quiet);
    return TIFFOpen(path, mode);
}

VASKVIEW_TIFF_API void VSK_TIFF_Close(void* file) {
    if (file)
        TIFFClose(static_cast<TIFF*>(file));
}

VASKVIEW_TIFF_API int VSK_TIFF_IsTiled(void* file) {
    return TIFFIsTiled(static_cast<TIFF*>(file));
}

// The tile's column and row become the pixel position of its top-left corner, as libtiff
// addresses tiles.
VASKVIEW_TIFF_API int64_t VSK_TIFF_ReadTile(void* file, void* buffer, uint32_t column, uint32_t row,
                                            uint32_t depth, uint16_t sample) {
    TIFF* tif = static_cast<TIFF*>(file);
    uint32_t width = 0, length = 0;
    if (!TIFFGetField(tif, TIFFTAG_TILEWIDTH, &width) ||
        !TIFFGetField(tif, TIFFTAG_TILELENGTH, &length) || !TileFitsFields(tif))
        return -1;
    return TIFFReadTile(tif, buffer, column * width, row * length, depth, sample);
}

VASKVIEW_TIFF_API int64_t VSK_TIFF_ReadEncodedStrip(void* file, uint32_t strip, void* buffer,
                                                    int64_t size) {
    return TIFFReadEncodedStrip(static_cast<TIFF*>(file), strip, buffer, size);
}

VASKVIEW_TIFF_API int VSK_TIFF_GetFieldDefaulted(void* file, uint32_t tag, ...) {
    va_list args;
    va_start(args, tag);
    const int result = TIFFVGetFieldDefaulted(static_cast<TIFF*>(file), tag, args);
    va_end(args);
    return result;
}
