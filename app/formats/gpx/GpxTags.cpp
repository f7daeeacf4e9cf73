/*
 * Maps element names to the reader's ids through a table built once, on the first call.
 */
#include "GpxTags.h"

#include <algorithm>
#include <unordered_map>

namespace UserDraw::GPX {

int32_t GpxTagId(const std::string& tag) {
    static const std::unordered_map<std::string, int32_t> ids = {
        {"rte", kGpxRte},     {"wpt", kGpxWpt},     {"trk", kGpxTrk},   {"trkseg", kGpxTrkSeg},
        {"rtept", kGpxRtePt}, {"trkpt", kGpxTrkPt}, {"name", kGpxName},
    };
    std::string lower = tag;
    // Only the ASCII letters change, whatever the locale: "TrkSeg" becomes "trkseg", with 'T' (84)
    // turning into 't' (116).
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; });
    const auto found = ids.find(lower);
    return found == ids.end() ? kGpxNone : found->second;
}

} // namespace UserDraw::GPX
