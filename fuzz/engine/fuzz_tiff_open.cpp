// Opens the input as a TIFF image through the TIFF library of the build and exercises it as
// every image reader's target does. The library reads files by name: the input is handed over
// as an anonymous in-memory file.

#include "ExerciseSource.h"
#include "TiffSource.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool bound = [] {
        Engine::TiffLibrary::Process().OverrideForTesting(
            std::make_unique<Platform::LibraryLoader>(VASKVIEW32_TIFF_LIBRARY));
        return true;
    }();
    (void)bound;
    const int fd = memfd_create("fuzz.tif", 0);
    if (fd < 0)
        return 0;
    if (write(fd, data, size) == static_cast<ssize_t>(size)) {
        if (auto source = Engine::TiffSource::Open("/proc/self/fd/" + std::to_string(fd)))
            ExerciseSource(source);
    }
    close(fd);
    return 0;
}
