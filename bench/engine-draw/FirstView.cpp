// The first view of a map in a process of its own, as a user meets it after opening the map:
// nothing of the map is cached and no memory freed by an earlier drawing is at hand. Prints the
// drawing's seconds and the pages it faulted in. Run by engine_draw_bench:
//   engine_first_view <map file> <decode ahead: 0 or 1> <width> <height> <x> <y>

#include "RegionDrawer.h"

#include "engine/vaskview32.h"
#include "platform/DeviceContext.h"

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {
long FaultedPages() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt + usage.ru_majflt;
}
} // namespace

int main(int argc, char** argv) {
    if (argc != 7)
        return 2;
    const VSK_MapHandle map = VSK_Open(argv[1]);
    if (!map)
        return 1;
    Engine::Shortcuts().decodeAhead = argv[2][0] == '1';
    const int width = std::atoi(argv[3]);
    const int height = std::atoi(argv[4]);
    // The window's backing store is there before the map draws into it.
    QImage target(width, height, QImage::Format_RGB32);
    target.fill(qRgb(255, 255, 255));
    Platform::ImageDeviceContext dc(target);
    const RECT dest{0, 0, width, height};
    const long faultsBefore = FaultedPages();
    const auto start = std::chrono::steady_clock::now();
    const BOOL drawn = VSK_Draw(map, &dc, &dest, nullptr, std::atoi(argv[5]), std::atoi(argv[6]));
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const long faults = FaultedPages() - faultsBefore;
    VSK_Close(map);
    if (!drawn)
        return 1;
    std::printf("%.9f %ld\n", seconds, faults);
    return 0;
}
