#pragma once
// The ids under which the tile cache and the picture cache keep a source's tiles and pictures.
// A source has an id of its own, never given to another in the process, and its tiles and
// pictures go when it goes. A mosaic's sheet takes its file's id instead, so that its tiles and
// pictures outlive its place in the list of open sheets: the same file opened again unchanged
// (same device, file number, size, modification and change times) answers the same id, a file
// changed or replaced on disk a new one.

#include <cstddef>
#include <cstdint>
#include <filesystem>

namespace Engine {

class CacheIds {
public:
    // Files whose ids are remembered. When another file comes, the tiles and pictures of the one
    // asked for longest ago leave the caches with its id.
    static constexpr size_t kMaxFiles = 4096;

    // An id no other source of the process has or will have.
    static uint64_t Fresh();
    // The id of the file as it stands now; 0 when it cannot be looked at.
    static uint64_t OfFile(const std::filesystem::path& path);

    // Whether the file still has the id. The folders of files asked about are watched for
    // changes where the system allows it, so a file whose folder reported no change since it was
    // last looked at (within two seconds) is not looked at again: a mosaic asks about every
    // sheet it draws from kept pictures on every repaint. Call TakeChanges first.
    static bool IsStill(const std::filesystem::path& path, uint64_t id);
    // Takes in the changes the watched folders reported since the last call.
    static void TakeChanges();
};

} // namespace Engine
