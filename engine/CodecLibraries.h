#pragma once
// The libraries the engine loads by name for compressed tiles: libbz2 by its soname and the
// outside codec "VSK_LBComp" beside the engine. Each is loaded on first need, tried again after
// a failed load, and stays loaded until the process ends.

#include "platform/LibraryLoader.h"

#include <memory>

namespace Engine {

class CodecLibraries {
public:
    static CodecLibraries& Process();

    Platform::LibraryLoader& Bzip2() { return *bzip2_; }
    Platform::LibraryLoader& LbComp() { return *lbComp_; }

    // For tests only: look the codecs up in other files (a fake codec, a missing library).
    // Decoders made before keep what they bound. Null restores the default.
    void OverrideForTesting(std::unique_ptr<Platform::LibraryLoader> bzip2,
                            std::unique_ptr<Platform::LibraryLoader> lbComp);

private:
    CodecLibraries();
    std::unique_ptr<Platform::LibraryLoader> bzip2_;
    std::unique_ptr<Platform::LibraryLoader> lbComp_;
};

} // namespace Engine
