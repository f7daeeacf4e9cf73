/*
 * Repeats one callback by stopping the timer at each tick, calling the callback and starting the
 * timer again, unless Stop cleared the callback meanwhile.
 */
#include "AnimationTimer.h"

#include "frame/Basis.h"

AnimationTimer& AnimationTimer::Instance() {
    static AnimationTimer timer;
    return timer;
}

QTimer& AnimationTimer::Timer() {
    if (!timer_) {
        // The lambda captures this object, which as a function-local static outlives its use by
        // the timer while the application runs.
        timer_ = new QTimer(Modul::Basis::Instance());
        QObject::connect(timer_, &QTimer::timeout, [this] { Tick(); });
    }
    return *timer_;
}

void AnimationTimer::Start(const void* owner, Callback callback, int intervalMilliseconds) {
    owner_ = owner;
    callback_ = std::move(callback);
    Timer().start(intervalMilliseconds);
}

void AnimationTimer::Stop(const void* owner) {
    if (owner != owner_)
        return;
    callback_ = nullptr;
    if (timer_)
        timer_->stop();
}

void AnimationTimer::Tick() {
    Timer().stop();
    if (!callback_)
        return;
    // A copy: the callback may start the timer for someone else or stop it.
    const Callback callback = callback_;
    callback();
    // Without an argument start() keeps the interval last set, including one the callback just
    // chose through Start.
    if (callback_)
        Timer().start();
}
