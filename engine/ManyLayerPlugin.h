#pragma once
// The engine's binding of the many-layer plug-in "VaskManyLayers" beside the engine: all seven of
// its functions or none. Every need binds it when it is not bound yet, so a plug-in that was
// missing, or lacked a function, is looked for again the next time; once bound it stays bound
// until the process ends. A map is known to the plug-in by the identity of its source.

#include "RasterSource.h"

#include "manylayers/VaskManyLayers.h"
#include "platform/LibraryLoader.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Engine {

struct ManyLayerFunctions {
    VaskManyLayersDLL_Alloc_t Alloc;
    VaskManyLayersDLL_Remove_t Remove;
    VaskManyLayersDLL_IsGraphic_t IsGraphic;
    VaskManyLayersDLL_Transform_t Transform;
    VaskManyLayersDLL_GetNumLayers_t GetNumLayers;
    VaskManyLayersDLL_GetLayerInfo_t GetLayerInfo;
    VaskManyLayersDLL_SetActivation_t SetActivation;
};

// The key of a source's table in the plug-in.
inline const void* ManyLayerKey(const RasterSource& source) {
    return &source;
}

class ManyLayerPlugin {
public:
    // The plug-in's functions, binding them first when needed; null when the library is missing
    // or lacks one of them. The functions stay valid until the process ends.
    static const ManyLayerFunctions* Bind();
    // The functions when already bound, without trying to bind.
    static const ManyLayerFunctions* Bound();

    // Raised by every change of a layer's activation; pictures composed before carry an older
    // value, so the next drawing composes anew. Never 0.
    static uint64_t Activations();
    static void RaiseActivations();

    // For tests only: look for the plug-in in this file (a missing one, a fake lacking a
    // function) and forget the binding; null restores the library beside the engine. Sources
    // keep the functions that took their tables.
    static void OverrideForTesting(const char* file);
};

// Composes stored tiles of one source into 24-bit tiles through the plug-in, into one buffer
// kept for the drawing.
class ManyLayerTile {
public:
    // Composes only when the plug-in is bound and holds a table for the source.
    explicit ManyLayerTile(const RasterSource& source);

    bool Composes() const { return functions_ != nullptr; }
    // For stored tiles of 8 bits: the composed blue, green and red of each of the 256 values,
    // 3 bytes apiece. The plug-in composes every pixel from its own value alone, so it composes
    // the 256 values once for the drawing, and the tiles are drawn through this table like
    // through a palette rather than composed one by one. Null for other tiles, or when the
    // plug-in does not compose.
    const uint8_t* ValueColours() const { return values_.empty() ? nullptr : values_.data(); }
    // The header of composed tiles: the stored one with 24 bits per pixel.
    const BITMAPINFOHEADER& Header() const { return header_; }
    // The composed tile, bottom-up with rows of whole 4-byte words; null when the plug-in does
    // not compose it (the stored tile is drawn then) or its memory cannot be had.
    const uint8_t* Compose(const uint8_t* stored);

private:
    const RasterSource& source_;
    const ManyLayerFunctions* functions_ = nullptr;
    BITMAPINFOHEADER header_{};
    std::vector<uint8_t> buffer_;
    std::vector<uint8_t> values_;
};

} // namespace Engine
