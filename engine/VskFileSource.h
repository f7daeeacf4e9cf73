#pragma once
// The reader of the system's own tiled map files (.vsk) in their three forms: the fixed forms
// with a 28- or 48-byte header and the chunked form that starts with "VASK". Every length,
// count and offset is checked before use; a file that breaks a rule does not open.

#include "Georeference.h"
#include "RasterSource.h"
#include "TileDecoders.h"

#include "platform/Stream.h"

#include <array>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

namespace Engine {

struct ManyLayerFunctions;

// A palette layer: entry j belongs to it when low <= (j & mask) <= high.
struct LayerSlot {
    uint8_t mask = 255;
    uint8_t low = 0;
    uint8_t high = 255;
    std::string name;
};

class VskFileSource : public RasterSource {
public:
    // Null when the file cannot be opened or is not a valid map file.
    static std::shared_ptr<VskFileSource> Open(const std::filesystem::path& path);
    static std::shared_ptr<VskFileSource> Open(std::unique_ptr<Platform::TStream> stream);
    // Tells the many-layer plug-in that took the file's table to forget it.
    ~VskFileSource() override;

    void ReadTile(int column, int row, uint8_t* tile) override;
    bool ReadsConcurrently() const override;
    const char* GetLayerName(int index) const override;
    void RemapLayers(uint32_t layerMask, std::span<RGBQUAD> palette) const override;
    Coord GetWorldKind() const override;
    HRESULT TransformPixels(const Coord& in, Coord& out) const override;

    const LayerSlot& Layer(int index) const { return layers_.at(static_cast<size_t>(index)); }
    // 0 none, 1 axis-parallel Gauss-Krueger, 2 axis-parallel geographic, 255 similarity.
    uint16_t GeorefType() const { return georefType_; }
    uint16_t Zone() const { return zone_; }
    const std::array<double, 4>& Georef() const { return georef_; }

private:
    Georeference Geo() const;
    explicit VskFileSource(std::unique_ptr<Platform::TStream> stream);
    friend class MapFileParser;

    std::unique_ptr<Platform::TStream> stream_;
    std::mutex streamLock_; // reading is shared, decoding is not
    int64_t fileSize_ = 0;
    uint32_t dataOffset_ = 0;
    std::vector<uint32_t> offsetTable_; // empty for raw tiles
    std::unique_ptr<TileDecoder> decoder_;
    std::vector<LayerSlot> layers_;
    uint16_t georefType_ = 0;
    uint16_t zone_ = 0;
    std::array<double, 4> georef_{};
    // The many-layer plug-in holding the file's table, or null.
    const ManyLayerFunctions* manyLayers_ = nullptr;
};

} // namespace Engine
