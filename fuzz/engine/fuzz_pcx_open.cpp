// Opens the input as a PCX image and exercises it as every image reader's target does.

#include "ExerciseSource.h"
#include "PcxSource.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto stream = std::make_unique<Platform::MemoryStream>(std::vector<uint8_t>(data, data + size));
    if (auto source = Engine::PcxSource::Open(std::move(stream)))
        ExerciseSource(source);
    return 0;
}
