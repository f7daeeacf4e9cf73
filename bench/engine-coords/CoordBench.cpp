// One Gauss-Krueger to geographic Bessel conversion, alone and through the dispatcher; the
// target is under 1 microsecond.

#include "engine/CoordTransform.h"
#include "engine/Geodesy.h"

#include <benchmark/benchmark.h>

namespace {

// Times the inverse projection called directly, then the same starting point sent through
// TransformCoordsEx. Both loops move the input by 0.001 after each pass, so no conversion repeats
// the one before; a million passes shift it by only about 1000.
void GaussKruegerInverse(benchmark::State& state) {
    Engine::Geodesy::Projected p{5550000, 3520000};
    for (auto _ : state) {
        benchmark::DoNotOptimize(p);
        benchmark::DoNotOptimize(Engine::Geodesy::GaussKruegerInverse(p));
        p.northing += 0.001;
    }
}
BENCHMARK(GaussKruegerInverse);

void TransformCoordsGaussKruegerToGeographic(benchmark::State& state) {
    Coord in{VSK_KIND_GK, 3, 5550000, 3520000};
    for (auto _ : state) {
        // Made anew in each pass, so that every call starts from the same requested kind and
        // zeroed values, not from the previous result.
        Coord out{VSK_KIND_BESSEL, 0, 0, 0};
        benchmark::DoNotOptimize(in);
        benchmark::DoNotOptimize(Engine::TransformCoordsEx(in, out));
        benchmark::DoNotOptimize(out);
        in.x += 0.001;
    }
}
BENCHMARK(TransformCoordsGaussKruegerToGeographic);

} // namespace
