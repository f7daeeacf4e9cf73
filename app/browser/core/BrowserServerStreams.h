#pragma once
// Byte sinks the loopback server writes its replies into: a connected socket in the program, any
// other sink where the reply is wanted in memory.

#include <cstddef>

namespace BrowserServer {

class OutputStream {
public:
    virtual void WriteText(const char* text, size_t length) = 0;
    virtual void WriteBytes(const void* data, size_t length) = 0;
    virtual ~OutputStream() = default;
};

// Sends on a connected socket it does not own. Every write is sent whole, one send after the
// other as the socket takes the bytes; once a send fails (the peer went away, or took nothing
// within the socket's send timeout) the rest of the reply is dropped.
class SocketOutputStream : public OutputStream {
public:
    explicit SocketOutputStream(int socket) : socket_(socket) {}

    void WriteText(const char* text, size_t length) override { WriteBytes(text, length); }
    void WriteBytes(const void* data, size_t length) override;
    bool Failed() const { return failed_; }

private:
    int socket_;
    bool failed_ = false;
};

} // namespace BrowserServer
