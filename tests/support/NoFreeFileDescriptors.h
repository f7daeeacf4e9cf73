#pragma once
// Uses up every file descriptor the process may open for the object's lifetime, so that no file
// or socket can be opened: the stand-in for a machine where no port can be listened on.

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <vector>

namespace TestSupport {

// The sanitizers' runtime opens files of its own while it checks, so with no descriptor free it
// reports false findings: sanitized builds leave out what runs without free descriptors.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kNoFreeFileDescriptorsUnderSanitizers = true;
#elif defined(__has_feature)
inline constexpr bool kNoFreeFileDescriptorsUnderSanitizers = __has_feature(address_sanitizer);
#else
inline constexpr bool kNoFreeFileDescriptorsUnderSanitizers = false;
#endif

class NoFreeFileDescriptors {
public:
    NoFreeFileDescriptors() {
        getrlimit(RLIMIT_NOFILE, &saved_);
        rlimit limit = saved_;
        limit.rlim_cur = 256;
        setrlimit(RLIMIT_NOFILE, &limit);
        for (int fd; (fd = open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;)
            taken_.push_back(fd);
    }
    ~NoFreeFileDescriptors() {
        for (const int fd : taken_)
            close(fd);
        setrlimit(RLIMIT_NOFILE, &saved_);
    }
    NoFreeFileDescriptors(const NoFreeFileDescriptors&) = delete;
    NoFreeFileDescriptors& operator=(const NoFreeFileDescriptors&) = delete;

private:
    rlimit saved_{};
    std::vector<int> taken_;
};

} // namespace TestSupport
