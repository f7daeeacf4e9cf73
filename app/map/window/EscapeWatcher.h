#pragma once
// The Escape key as map painting sees it: a flag that a watcher sets when it sees the key down
// and that the paint clears when it starts. No key events arrive while the user-interface thread
// paints, so the real watcher is a thread that polls the keyboard state itself.

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

class EscapeWatcher {
public:
    virtual ~EscapeWatcher() = default;
    bool IsSet() const { return flag_.load(); }
    void Set() { flag_.store(true); }
    void Clear() { flag_.store(false); }

private:
    std::atomic<bool> flag_{false};
};

// Polls the key every interval and sets the flag while it is down; only the paint clears it.
class TEscapeThread : public EscapeWatcher {
public:
    // Answers whether the Escape key is down at this moment.
    using KeyProbe = std::function<bool()>;

    TEscapeThread(KeyProbe probe, std::chrono::milliseconds interval);
    ~TEscapeThread() override;

    // The keyboard query of the display the program runs on: an X11 key-map query over a
    // connection of its own. Null where there is no such query (offscreen, Wayland).
    static KeyProbe PlatformProbe();

private:
    std::jthread thread_;
};

// The watcher map painting uses: a TEscapeThread with the platform's probe, started on first
// use, unless one was set.
EscapeWatcher& GetEscapeWatcher();
// Puts a watcher in place of the thread (tests); null goes back to the thread. Not owned.
void SetEscapeWatcher(EscapeWatcher* watcher);
