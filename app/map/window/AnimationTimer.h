#pragma once
// The one timer of the animations over the map. One owner at a time: starting it for another
// owner takes the timer over, and only the current owner can stop it. The interval counts from
// the end of each callback, so a slow callback never overlaps the next tick.

#include <QPointer>
#include <QTimer>

#include <functional>

class AnimationTimer {
public:
    using Callback = std::function<void()>;

    // The shared timer, created on first use.
    static AnimationTimer& Instance();

    void Start(const void* owner, Callback callback, int intervalMilliseconds);
    // Only when the owner is the current one: forgets the callback and stops the timer.
    void Stop(const void* owner);

private:
    AnimationTimer() = default;
    // Owned by the application object; made again when that went.
    QTimer& Timer();
    void Tick();

    const void* owner_ = nullptr;
    Callback callback_;
    QPointer<QTimer> timer_;
};
