#include "CacheIds.h"

#include "PreparedTileCache.h"
#include "TileCache.h"

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <list>
#include <map>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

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

// Files known to be as they were last looked at: their folders are watched, and a change the
// system reports in a folder makes the files it names unknown again. A file is trusted for two
// seconds at most, since a change above its folder (a folder renamed) is not reported.
class KnownFiles {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr auto kTrusted = std::chrono::seconds(2);
    static constexpr size_t kMaxFolders = 256;

    bool Knows(const std::filesystem::path& path, uint64_t id) const {
        const auto it = known_.find(Key(path.parent_path().native(), path.filename().native()));
        return it != known_.end() && it->second.id == id && Clock::now() - it->second.at < kTrusted;
    }

    // Watches the file's folder; false when it cannot be watched. Called before the file is
    // looked at, so that no change after the look goes unreported.
    bool Watch(const std::filesystem::path& path) {
        if (fd_ < 0 && !tried_) {
            tried_ = true;
            fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        }
        const std::string folder = path.parent_path().native();
        if (fd_ < 0 || folder.empty())
            return false;
        if (watched_.count(folder))
            return true;
        if (watched_.size() >= kMaxFolders)
            return false;
        const int wd =
            inotify_add_watch(fd_, folder.c_str(),
                              IN_ATTRIB | IN_MODIFY | IN_CLOSE_WRITE | IN_CREATE | IN_DELETE |
                                  IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF);
        if (wd < 0)
            return false;
        watched_.emplace(folder, wd);
        folders_[wd].push_back(folder);
        return true;
    }

    void Remember(const std::filesystem::path& path, uint64_t id) {
        if (known_.size() >= CacheIds::kMaxFiles)
            known_.clear();
        known_[Key(path.parent_path().native(), path.filename().native())] = {id, Clock::now()};
    }

    void TakeChanges() {
        if (fd_ < 0)
            return;
        alignas(inotify_event) char buffer[16384];
        for (;;) {
            const ssize_t n = read(fd_, buffer, sizeof buffer);
            if (n <= 0)
                return;
            for (ssize_t at = 0; at < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                at += ssize_t(sizeof(inotify_event) + event->len);
                Forget(*event);
            }
        }
    }

private:
    struct Known {
        uint64_t id;
        Clock::time_point at;
    };

    // A file by its folder's name, as asked about, and its own name, as the folder reports it.
    static std::string Key(const std::string& folder, const std::string& name) {
        return folder + '\0' + name;
    }

    void Forget(const inotify_event& event) {
        const auto folders = folders_.find(event.wd);
        if (event.mask & IN_Q_OVERFLOW || folders == folders_.end() ||
            event.mask & (IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF)) {
            // Changes may have gone unreported: every file is looked at again.
            known_.clear();
            if (folders != folders_.end() && event.mask & IN_IGNORED) {
                for (const std::string& folder : folders->second)
                    watched_.erase(folder);
                folders_.erase(folders);
            }
            return;
        }
        if (event.len == 0)
            return;
        for (const std::string& folder : folders->second)
            known_.erase(Key(folder, event.name));
    }

    int fd_ = -1; // never closed, like the caches
    bool tried_ = false;
    std::unordered_map<std::string, int> watched_;              // folder: watch
    std::unordered_map<int, std::vector<std::string>> folders_; // watch: its folders' names
    std::unordered_map<std::string, Known> known_;              // by Key
};

KnownFiles& Known() {
    static auto* const known = new KnownFiles();
    return *known;
}

} // namespace

bool CacheIds::IsStill(const std::filesystem::path& path, uint64_t id) {
    KnownFiles& known = Known();
    if (known.Knows(path, id))
        return true;
    const bool watched = known.Watch(path);
    const bool still = id && OfFile(path) == id;
    if (still && watched)
        known.Remember(path, id);
    return still;
}

void CacheIds::TakeChanges() {
    Known().TakeChanges();
}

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
