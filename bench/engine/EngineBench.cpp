// Tile decoding and the cached tile lookup. Targets: a 256 x 256 8-bit run-length tile in under
// 50 us, a cached lookup in under 0.2 us.

#include "RasterSource.h"
#include "TileCache.h"
#include "TileDecoders.h"
#include "VskFixture.h"

#include <benchmark/benchmark.h>

namespace {

std::vector<uint8_t> MapTile() {
    VskFixture::MapSpec spec;
    spec.tileWidth = 256;
    spec.tileHeight = 256;
    spec.image = VskFixture::MakeImage(256, 256, 8, 7);
    return VskFixture::DecodedTile(spec, 0, 0);
}

void Decode(benchmark::State& state, Engine::TileDecoder& decoder,
            const std::vector<uint8_t>& packed, size_t tileBytes) {
    std::vector<uint8_t> out(tileBytes);
    for (auto _ : state) {
        if (!decoder.Decode(packed.data(), uint32_t(packed.size()), out.data(),
                            uint32_t(out.size())))
            state.SkipWithError("decoding failed");
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(tileBytes));
}

void RunLengthTile256x256x8(benchmark::State& state) {
    const auto tile = MapTile();
    Engine::RleDecoder decoder;
    Decode(state, decoder, VskFixture::RunLengthEncode(tile), tile.size());
}
BENCHMARK(RunLengthTile256x256x8);

void Bzip2Tile256x256x8(benchmark::State& state) {
    const auto tile = MapTile();
    Engine::Bzip2Decoder decoder;
    Decode(state, decoder, VskFixture::Bzip2Encode(tile), tile.size());
}
BENCHMARK(Bzip2Tile256x256x8);

class BlankSource : public Engine::RasterSource {
public:
    BlankSource() { tileBytes_ = 256 * 256; }
    void ReadTile(int, int, uint8_t*) override {}
};

// Lookups of tiles held in a full cache, going round all 512 of them as the tiles of views are
// asked for, in an order that defeats the use-order shortcut: 7 steps a look-up, prime to 512.
void CachedTileLookup(benchmark::State& state) {
    Engine::TileCache cache(0x2000000);
    BlankSource source;
    for (int i = 0; i < 512; ++i)
        cache.GetTile(source, i % 32, i / 32);
    if (cache.EntryCount() != 512)
        state.SkipWithError("the cache does not hold every tile");
    int i = 0;
    for (auto _ : state) {
        const int tile = (i * 7) & 511;
        benchmark::DoNotOptimize(cache.GetTile(source, tile % 32, tile / 32));
        ++i;
    }
}
BENCHMARK(CachedTileLookup);

} // namespace
