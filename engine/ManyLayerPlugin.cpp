#include "ManyLayerPlugin.h"

#include <atomic>
#include <mutex>
#include <new>
#include <optional>
#include <string>

namespace Engine {

namespace {

struct Binding {
    std::mutex mutex;
    std::atomic<const ManyLayerFunctions*> bound{nullptr};
    std::optional<std::string> file; // of a test, else beside the engine
    std::atomic<uint64_t> activations{1};
};

// Never destroyed: sources freed while the process exits still tell the plug-in.
Binding& TheBinding() {
    static Binding* const binding = new Binding();
    return *binding;
}

Platform::LibraryLoader LoaderOf(const std::optional<std::string>& file) {
    // Any address inside this library names the engine's own folder.
    static const int anchor = 0;
    return file ? Platform::LibraryLoader(std::filesystem::path(*file))
                : Platform::LibraryLoader::BesideModule("VaskManyLayers", &anchor);
}

} // namespace

const ManyLayerFunctions* ManyLayerPlugin::Bound() {
    return TheBinding().bound.load();
}

const ManyLayerFunctions* ManyLayerPlugin::Bind() {
    Binding& b = TheBinding();
    if (const ManyLayerFunctions* f = b.bound.load())
        return f;
    std::lock_guard lock(b.mutex);
    if (const ManyLayerFunctions* f = b.bound.load())
        return f;
    // A loader never unloads its library, so the functions stay valid after it is gone.
    Platform::LibraryLoader loader = LoaderOf(b.file);
    ManyLayerFunctions f{
        loader.Function<VaskManyLayersDLL_Alloc_t>("VaskManyLayersDLL_Alloc"),
        loader.Function<VaskManyLayersDLL_Remove_t>("VaskManyLayersDLL_Remove"),
        loader.Function<VaskManyLayersDLL_IsGraphic_t>("VaskManyLayersDLL_IsGraphic"),
        loader.Function<VaskManyLayersDLL_Transform_t>("VaskManyLayersDLL_Transform"),
        loader.Function<VaskManyLayersDLL_GetNumLayers_t>("VaskManyLayersDLL_GetNumLayers"),
        loader.Function<VaskManyLayersDLL_GetLayerInfo_t>("VaskManyLayersDLL_GetLayerInfo"),
        loader.Function<VaskManyLayersDLL_SetActivation_t>("VaskManyLayersDLL_SetActivation"),
    };
    if (!f.Alloc || !f.Remove || !f.IsGraphic || !f.Transform || !f.GetNumLayers ||
        !f.GetLayerInfo || !f.SetActivation)
        return nullptr;
    // Never freed: sources hold on to the functions that took their tables.
    const ManyLayerFunctions* kept = new ManyLayerFunctions(f);
    b.bound.store(kept);
    return kept;
}

uint64_t ManyLayerPlugin::Activations() {
    return TheBinding().activations.load();
}

void ManyLayerPlugin::RaiseActivations() {
    ++TheBinding().activations;
}

void ManyLayerPlugin::OverrideForTesting(const char* file) {
    Binding& b = TheBinding();
    std::lock_guard lock(b.mutex);
    b.file = file ? std::optional<std::string>(file) : std::nullopt;
    b.bound.store(nullptr);
}

ManyLayerTile::ManyLayerTile(const RasterSource& source) : source_(source) {
    const ManyLayerFunctions* f = ManyLayerPlugin::Bound();
    if (!f || !f->IsGraphic(ManyLayerKey(source)))
        return;
    functions_ = f;
    header_ = source.TileHeader();
    header_.biBitCount = 24;
    header_.biSizeImage = 0;
    header_.biClrUsed = 0;
    if (source.TileHeader().biBitCount != 8)
        return;
    // The 256 values as one row of a tile: 768 bytes, a whole number of words.
    BITMAPINFOHEADER row = header_;
    row.biWidth = 256;
    row.biHeight = 1;
    uint8_t in[256];
    for (int v = 0; v < 256; ++v)
        in[v] = uint8_t(v);
    values_.resize(256 * 3);
    if (!f->Transform(ManyLayerKey(source), &row, values_.data(), 8, in))
        values_.clear();
}

const uint8_t* ManyLayerTile::Compose(const uint8_t* stored) {
    if (!functions_)
        return nullptr;
    if (buffer_.empty()) {
        const size_t stride = (size_t(header_.biWidth) * 3 + 3) & ~size_t(3);
        try {
            buffer_.resize(stride * size_t(header_.biHeight));
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
    }
    // A tile the plug-in does not compose would leave the buffer as it was: it is not drawn.
    if (!functions_->Transform(ManyLayerKey(source_), &header_, buffer_.data(),
                               source_.TileHeader().biBitCount, stored))
        return nullptr;
    return buffer_.data();
}

} // namespace Engine
