#include "CacheIds.h"

#include "PreparedTileCache.h"
#include "TileCache.h"

#include <sys/stat.h>

#include <atomic>
#include <list>
#include <map>
#include <tuple>

namespace Engine {

namespace {

// What tells one state of a file from another. The change time moves with every write, even
// one that sets the modification time back.
using FileState = std::tuple<uint64_t, uint64_t, int64_t, int64_t, int64_t, int64_t, int64_t>;

// Ids of the files asked for, most recently asked first.
class FileIds {
public:
    uint64_t Of(const FileState& state) {
        if (const auto it = index_.find(state); it != index_.end()) {
            order_.splice(order_.begin(), order_, it->second);
            return it->second->second;
        }
        if (order_.size() >= CacheIds::kMaxFiles) {
            const uint64_t gone = order_.back().second;
            TileCache::Process().Purge(gone);
            PreparedTileCache::Process().Purge(gone);
            index_.erase(order_.back().first);
            order_.pop_back();
        }
        order_.emplace_front(state, CacheIds::Fresh());
        index_.emplace(state, order_.begin());
        return order_.front().second;
    }

private:
    std::list<std::pair<FileState, uint64_t>> order_;
    std::map<FileState, std::list<std::pair<FileState, uint64_t>>::iterator> index_;
};

} // namespace

uint64_t CacheIds::Fresh() {
    static std::atomic<uint64_t> next{1};
    return next++;
}

uint64_t CacheIds::OfFile(const std::filesystem::path& path) {
    struct stat s {};
    if (::stat(path.c_str(), &s) != 0)
        return 0;
    // Never destroyed, like the caches it purges.
    static auto* const ids = new FileIds();
    return ids->Of(FileState{uint64_t(s.st_dev), uint64_t(s.st_ino), int64_t(s.st_size),
                             int64_t(s.st_mtim.tv_sec), int64_t(s.st_mtim.tv_nsec),
                             int64_t(s.st_ctim.tv_sec), int64_t(s.st_ctim.tv_nsec)});
}

} // namespace Engine
