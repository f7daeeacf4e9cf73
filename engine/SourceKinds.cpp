#include "SourceKinds.h"

#include "VskFileSource.h"

#include "platform/Text.h"

#include <cstring>
#include <string_view>

namespace Engine {

namespace {

struct SourceKind {
    const char* extension;
    std::shared_ptr<RasterSource> (*open)(const char* path);
};

const SourceKind kKinds[] = {
    {"VSK",
     [](const char* path) -> std::shared_ptr<RasterSource> { return VskFileSource::Open(path); }},
};

} // namespace

std::shared_ptr<RasterSource> OpenSource(const char* path) {
    if (!path)
        return nullptr;
    const std::string_view p(path);
    // The path ends in a dot and three letters.
    if (p.size() <= 3 || p[p.size() - 4] != '.')
        return nullptr;
    const std::string_view extension = p.substr(p.size() - 3);
    for (const SourceKind& kind : kKinds)
        if (Platform::EqualsNoCase(extension, kind.extension))
            return kind.open(path);
    return nullptr;
}

} // namespace Engine
