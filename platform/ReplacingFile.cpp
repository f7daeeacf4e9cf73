#include "ReplacingFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace Platform {

bool IsWriteProtected(const std::filesystem::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return false;
    // Without any write bit the file is marked read-only, also for a user whom the system lets
    // write everything.
    return (info.st_mode & 0222) == 0 || ::access(path.c_str(), W_OK) != 0;
}

ReplacingFile ReplacingFile::Open(const std::filesystem::path& path) {
    std::error_code error;
    std::filesystem::path target = path;
    if (std::filesystem::is_symlink(path, error)) {
        const std::filesystem::path resolved = std::filesystem::canonical(path, error);
        if (!error)
            target = resolved;
    }
    struct stat old {};
    const bool replaces = ::stat(target.c_str(), &old) == 0;
    // Renaming over a protected file would need only the folder's permission.
    if (replaces && IsWriteProtected(target)) {
        errno = EACCES;
        return {};
    }
    // One fixed name per target: what a writer that died before its close left behind is
    // replaced by the next save of the same file instead of staying beside it for good.
    std::filesystem::path temporary = target.parent_path();
    temporary /= "." + target.filename().string() + ".tmp";
    ::unlink(temporary.c_str());
    const int fd =
        ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0)
        return {};
    std::FILE* f =
        replaces && ::fchmod(fd, old.st_mode & 07777) != 0 ? nullptr : ::fdopen(fd, "wb");
    if (!f) {
        ::close(fd);
        ::unlink(temporary.c_str());
        return {};
    }
    return {f, std::move(target), std::move(temporary)};
}

bool ReplacingFile::Close(bool failed) {
    if (!file)
        return false;
    if (!failed && (std::fflush(file) != 0 || ::fsync(::fileno(file)) != 0))
        failed = true;
    if (std::fclose(file) != 0)
        failed = true;
    file = nullptr;
    if (!failed && ::rename(temporary.c_str(), target.c_str()) != 0)
        failed = true;
    if (failed)
        ::unlink(temporary.c_str());
    return !failed;
}

} // namespace Platform
