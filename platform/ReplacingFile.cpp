#include "ReplacingFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>
#include <string>

namespace Platform {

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
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::filesystem::path temporary = target;
        temporary += "." + std::to_string(random() % 1000000000u) + ".tmp";
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return {};
        }
        std::FILE* f =
            replaces && ::fchmod(fd, old.st_mode & 07777) != 0 ? nullptr : ::fdopen(fd, "wb");
        if (!f) {
            ::close(fd);
            ::unlink(temporary.c_str());
            return {};
        }
        return {f, std::move(target), std::move(temporary)};
    }
    return {};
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
