#pragma once
// No exception leaves the library: an exported function runs its body through Guarded, and a
// failure inside answers the function's failure value.

namespace Engine {

template <class R, class F> R Guarded(R failure, F&& body) noexcept {
    try {
        return body();
    } catch (...) {
        return failure;
    }
}

} // namespace Engine
