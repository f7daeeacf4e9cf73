// Opens the input as a Windows bitmap and exercises it as every image reader's target does.

#include "BmpSource.h"
#include "ExerciseSource.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto stream = std::make_unique<Platform::MemoryStream>(std::vector<uint8_t>(data, data + size));
    if (auto source = Engine::BmpSource::Open(std::move(stream)))
        ExerciseSource(source);
    return 0;
}
