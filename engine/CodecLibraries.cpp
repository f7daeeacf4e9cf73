#include "CodecLibraries.h"

namespace Engine {

namespace {
std::unique_ptr<Platform::LibraryLoader> DefaultBzip2() {
    return std::make_unique<Platform::LibraryLoader>(
        Platform::LibraryLoader::System("libbz2.so.1.0"));
}
std::unique_ptr<Platform::LibraryLoader> DefaultLbComp() {
    // Any address inside this library names the engine's own folder.
    static const int anchor = 0;
    return std::make_unique<Platform::LibraryLoader>(
        Platform::LibraryLoader::BesideModule("VSK_LBComp", &anchor));
}
} // namespace

CodecLibraries::CodecLibraries() : bzip2_(DefaultBzip2()), lbComp_(DefaultLbComp()) {}

CodecLibraries& CodecLibraries::Process() {
    // Never destroyed: decoders may still call into the libraries while the process exits.
    static CodecLibraries* const libraries = new CodecLibraries();
    return *libraries;
}

void CodecLibraries::OverrideForTesting(std::unique_ptr<Platform::LibraryLoader> bzip2,
                                        std::unique_ptr<Platform::LibraryLoader> lbComp) {
    // A loader never unloads its library, so functions bound through a replaced one stay valid.
    bzip2_ = bzip2 ? std::move(bzip2) : DefaultBzip2();
    lbComp_ = lbComp ? std::move(lbComp) : DefaultLbComp();
}

} // namespace Engine
