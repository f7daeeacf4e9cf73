#include "SourceKinds.h"

#include "BmpSource.h"
#include "PcxSource.h"
#include "TiffSource.h"
#include "VskFileSource.h"

#include "platform/Text.h"

#include <cstring>
#include <string_view>

namespace Engine {

namespace {

struct SourceKind {
    const char* extension;
    // Null for a mosaic, which sits in front of its sheets' sources.
    std::shared_ptr<RasterSource> (*open)(const char* path);
};

const SourceKind kKinds[] = {
    {"VSK",
     [](const char* path) -> std::shared_ptr<RasterSource> { return VskFileSource::Open(path); }},
    {"PCX",
     [](const char* path) -> std::shared_ptr<RasterSource> { return PcxSource::Open(path); }},
    {"BMP",
     [](const char* path) -> std::shared_ptr<RasterSource> { return BmpSource::Open(path); }},
    {"TIF",
     [](const char* path) -> std::shared_ptr<RasterSource> { return TiffSource::Open(path); }},
    {"QMF", nullptr},
};

// The kind the path names, or null.
const SourceKind* KindOf(const char* path) {
    if (!path)
        return nullptr;
    const std::string_view p(path);
    // The path ends in a dot and three letters.
    if (p.size() <= 3 || p[p.size() - 4] != '.')
        return nullptr;
    const std::string_view extension = p.substr(p.size() - 3);
    for (const SourceKind& kind : kKinds)
        if (Platform::EqualsNoCase(extension, kind.extension))
            return &kind;
    return nullptr;
}

} // namespace

std::shared_ptr<RasterSource> OpenSource(const char* path) {
    const SourceKind* kind = KindOf(path);
    return kind && kind->open ? kind->open(path) : nullptr;
}

bool IsMosaicPath(const char* path) {
    const SourceKind* kind = KindOf(path);
    return kind && !kind->open;
}

} // namespace Engine
