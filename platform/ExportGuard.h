#pragma once
// No exception leaves a library's C interface: an exported function runs its body through
// Guarded, and a failure inside answers the function's failure value.

namespace Platform {

template <class R, class F> R Guarded(R failure, F&& body) noexcept {
    try {
        return body();
    } catch (...) {
        return failure;
    }
}

} // namespace Platform
