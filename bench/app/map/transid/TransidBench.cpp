// Gauss-Krüger zone 3 on DHDN to geographic ETRS89, through Transid and, for comparison, through
// PROJ's proj_trans with the same pipeline (inverse tmerc, geocentric, the DHDN shift about its
// reference point, back to geographic on GRS80). Run: build/bench/bench_transid

#include "map/transid/Transid.h"

#include <benchmark/benchmark.h>
#include <proj.h>

#include <cmath>
#include <vector>

namespace {

constexpr const char* ProjPipeline =
    "+proj=pipeline"
    " +step +inv +proj=tmerc +lon_0=9 +k=1 +x_0=3500000 +a=6377397.15508 +b=6356078.9629"
    " +step +proj=cart +a=6377397.15508 +b=6356078.9629"
    " +step +proj=molobadekas +convention=position_vector +x=633.518020008383"
    " +y=22.4125399976903 +z=449.159700003894 +rx=0.688084209747 +ry=0.0942762270686"
    " +rz=-1.86286878318 +s=13.11373605 +px=4129764.367 +py=504376.691 +pz=4817718.016"
    " +step +inv +proj=cart +a=6378137 +es=0.0066943800229"
    " +step +proj=unitconvert +xy_in=rad +xy_out=deg";

// A grid over zone 3 between the Alps and the coast.
std::vector<Transid::CoordRecord> Points() {
    std::vector<Transid::CoordRecord> points;
    for (int i = 0; i < 64; ++i)
        for (int j = 0; j < 64; ++j)
            points.push_back({Transid::GaussKruegerDHDN, 3, 3390000.0 + i * 3500.0,
                              5260000.0 + j * 9600.0, 250.0, 0.0});
    return points;
}

void Transid_GaussKruegerToETRS89(benchmark::State& state) {
    Transid::Init();
    const std::vector<Transid::CoordRecord> points = Points();
    Transid::CoordRecord target{Transid::GeographicETRS89, 0};
    for (auto _ : state) {
        for (const Transid::CoordRecord& p : points) {
            benchmark::DoNotOptimize(Transid::Transform(p, target));
            benchmark::DoNotOptimize(target);
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(points.size()));
}
BENCHMARK(Transid_GaussKruegerToETRS89);

void Proj_GaussKruegerToETRS89(benchmark::State& state) {
    Transid::Init();
    PJ_CONTEXT* context = proj_context_create();
    PJ* pipeline = proj_create(context, ProjPipeline);
    if (!pipeline) {
        state.SkipWithError("PROJ did not accept the pipeline");
        proj_context_destroy(context);
        return;
    }
    const std::vector<Transid::CoordRecord> points = Points();
    // Both must name the same point before their speeds mean anything.
    for (const Transid::CoordRecord& p : points) {
        Transid::CoordRecord ours{Transid::GeographicETRS89, 0};
        const PJ_COORD theirs = proj_trans(pipeline, PJ_FWD, proj_coord(p.x, p.y, p.height, 0));
        if (!Transid::Transform(p, ours) || std::fabs(ours.x - theirs.xyz.x) > 1e-7 ||
            std::fabs(ours.y - theirs.xyz.y) > 1e-7) {
            state.SkipWithError("Transid and PROJ disagree");
            break;
        }
    }
    for (auto _ : state) {
        for (const Transid::CoordRecord& p : points) {
            PJ_COORD c = proj_trans(pipeline, PJ_FWD, proj_coord(p.x, p.y, p.height, 0));
            benchmark::DoNotOptimize(c);
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(points.size()));
    proj_destroy(pipeline);
    proj_context_destroy(context);
}
BENCHMARK(Proj_GaussKruegerToETRS89);

} // namespace
