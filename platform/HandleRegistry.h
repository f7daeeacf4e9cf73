#pragma once
// Handles that cross a library boundary or travel in a coordinate's context (map handles, engine
// windows, the program's transformers) are 32-bit ids from one registry per kind, never raw
// pointers: 0 is none, and an id that names no live object is simply not found. A number read
// from a file can therefore never name an object.

#include <cstdint>
#include <mutex>
#include <unordered_map>

namespace Platform {

template <class T> class HandleRegistry {
public:
    // Registers the object and answers its new id; ids are not reused while the counter lasts.
    uint32_t Add(T* object) {
        std::lock_guard lock(mutex_);
        do {
            ++last_;
        } while (last_ == 0 || objects_.count(last_));
        objects_.emplace(last_, object);
        return last_;
    }
    T* Find(uint32_t id) const {
        std::lock_guard lock(mutex_);
        const auto it = objects_.find(id);
        return it == objects_.end() ? nullptr : it->second;
    }
    bool Remove(uint32_t id) {
        std::lock_guard lock(mutex_);
        return objects_.erase(id) > 0;
    }
    size_t Count() const {
        std::lock_guard lock(mutex_);
        return objects_.size();
    }

private:
    mutable std::mutex mutex_;
    std::unordered_map<uint32_t, T*> objects_;
    uint32_t last_ = 0;
};

} // namespace Platform
