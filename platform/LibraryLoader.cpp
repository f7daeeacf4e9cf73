/*
 * Opens a shared library on the first Load or Symbol call and keeps its handle without ever
 * closing it. A mutex guards the handle, and name_ is either a path or, for System, a bare soname
 * that dlopen searches for.
 */
#include "LibraryLoader.h"

#include <dlfcn.h>

namespace Platform {

LibraryLoader::LibraryLoader(std::string name, bool bySoname)
    : name_(std::move(name)), bySoname_(bySoname) {}

LibraryLoader::LibraryLoader(std::filesystem::path file) : name_(file.string()) {}

// The mutex cannot move, so the new object starts with its own. The source is read without a lock
// and must not be in use by another thread.
LibraryLoader::LibraryLoader(LibraryLoader&& other) noexcept
    : name_(std::move(other.name_)), bySoname_(other.bySoname_), handle_(other.handle_) {
    other.handle_ = nullptr;
}

LibraryLoader LibraryLoader::BesideModule(const std::string& plainName, const void* address) {
    return LibraryLoader((ModuleFolder(address) / FileName(plainName)).string(), false);
}

LibraryLoader LibraryLoader::System(const std::string& soname) {
    return LibraryLoader(soname, true);
}

std::string LibraryLoader::FileName(const std::string& plainName) {
    return "lib" + plainName + ".so";
}

std::filesystem::path LibraryLoader::ModuleFolder(const void* address) {
    Dl_info info{};
    // The empty folder leaves BesideModule with a bare file name, which Load then refuses.
    if (dladdr(address, &info) == 0 || !info.dli_fname)
        return {};
    std::error_code ec;
    const auto file = std::filesystem::canonical(info.dli_fname, ec);
    return ec ? std::filesystem::path(info.dli_fname).parent_path() : file.parent_path();
}

bool LibraryLoader::Load() {
    std::lock_guard lock(mutex_);
    if (handle_)
        return true;
    // A name without a slash would make dlopen search the library path; only sonames may.
    if (!bySoname_ && name_.find('/') == std::string::npos)
        return false;
    handle_ = dlopen(name_.c_str(), RTLD_NOW | RTLD_LOCAL);
    return handle_ != nullptr;
}

bool LibraryLoader::IsLoaded() const {
    std::lock_guard lock(mutex_);
    return handle_ != nullptr;
}

void* LibraryLoader::Symbol(const char* name) {
    if (!Load())
        return nullptr;
    // Load has released the mutex by now; it is not recursive, so calling Load under this lock
    // would deadlock.
    std::lock_guard lock(mutex_);
    return dlsym(handle_, name);
}

} // namespace Platform
