#include "BrowserServerStreams.h"

#include <cerrno>

#include <sys/socket.h>

namespace BrowserServer {

void SocketOutputStream::WriteBytes(const void* data, size_t length) {
    const auto* bytes = static_cast<const char*>(data);
    while (length > 0 && !failed_) {
        // MSG_NOSIGNAL: a peer that has gone away gives EPIPE instead of ending the process.
        const ssize_t sent = send(socket_, bytes, length, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent <= 0) {
            failed_ = true;
            break;
        }
        bytes += sent;
        length -= static_cast<size_t>(sent);
    }
}

} // namespace BrowserServer
