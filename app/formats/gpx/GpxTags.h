#pragma once
// The element tags of a GPX file that the reader knows, found without regard to case.

#include <cstdint>
#include <string>

namespace UserDraw::GPX {

enum GpxTag : int32_t {
    kGpxNone = 0,
    kGpxRoot = 1, // "gpx", compared on its own and case-sensitively
    kGpxRte = 2,
    kGpxWpt = 3,
    kGpxTrk = 4,
    kGpxTrkSeg = 5,
    kGpxRtePt = 6,
    kGpxTrkPt = 7,
    kGpxName = 8,
};

// The id of a tag below the root, compared in lower case; 0 for any other tag.
int32_t GpxTagId(const std::string& tag);

} // namespace UserDraw::GPX
