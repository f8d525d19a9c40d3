#pragma once

#include <cstddef>
#include <new>

namespace dvrlink {

/// Storage for a process-wide object whose destructor must not run: when a host exits without cleaning up,
/// the library's threads are still using it, and the host's own static destructors may yet call in.
template <typename T>
class NeverDestroyed {
public:
    NeverDestroyed() : object_(new (storage_) T) {}
    NeverDestroyed(const NeverDestroyed&) = delete;
    NeverDestroyed& operator=(const NeverDestroyed&) = delete;

    T& operator*() { return *object_; }

private:
    alignas(T) std::byte storage_[sizeof(T)];
    T* object_;
};

}  // namespace dvrlink
