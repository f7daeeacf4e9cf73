#pragma once
// Loads a library by name on first need and keeps it loaded until the process ends. Libraries of
// the system are looked for only beside the module that loads them (never in the current folder);
// system libraries by their soname. A failed load is tried again on the next need.

#include <filesystem>
#include <mutex>
#include <string>

namespace Platform {

class LibraryLoader {
public:
    // "VaskManyLayers" beside the module that holds `addressInLoadingModule`.
    static LibraryLoader BesideModule(const std::string& plainName,
                                      const void* addressInLoadingModule);
    // A system library by its soname, such as "libbz2.so.1.0".
    static LibraryLoader System(const std::string& soname);
    // A library at a given path.
    explicit LibraryLoader(std::filesystem::path file);

    LibraryLoader(LibraryLoader&& other) noexcept;

    // The file name a plain library name has on this platform: "lib<name>.so".
    static std::string FileName(const std::string& plainName);
    // The folder of the module (program or library) that holds the address.
    static std::filesystem::path ModuleFolder(const void* address);

    bool Load();
    bool IsLoaded() const;
    // The exported symbol by its plain name, loading the library first; null when missing.
    void* Symbol(const char* name);
    template <class F> F Function(const char* name) { return reinterpret_cast<F>(Symbol(name)); }
    const std::string& Name() const { return name_; }

private:
    LibraryLoader(std::string name, bool bySoname);

    std::string name_;
    bool bySoname_ = false;
    mutable std::mutex mutex_;
    void* handle_ = nullptr;
};

} // namespace Platform
