#pragma once

#include <atomic>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace dvrlink {
namespace MirelTools {

/// The base of objects that threads share. They are made by MakeRef and held by Ref, never by hand.
class IReferable {
public:
    IReferable(const IReferable&) = delete;
    IReferable& operator=(const IReferable&) = delete;

    void AddRef() const { count_.fetch_add(1, std::memory_order_relaxed); }
    /// The last release deletes the object.
    void Release() const;

protected:
    IReferable() = default;
    virtual ~IReferable() = default;

private:
    mutable std::atomic<uint32_t> count_ = 0;
};

}  // namespace MirelTools

/// Holds one reference. As the count lives in the object, `Ref(this)` is valid outside constructors and
/// destructors.
template <typename T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    explicit Ref(T* object) : object_(object) {
        if (object_) {
            object_->AddRef();
        }
    }
    Ref(const Ref& other) : Ref(other.object_) {}
    Ref(Ref&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
    template <typename Derived>
    requires std::convertible_to<Derived*, T*> Ref(const Ref<Derived>& other) : Ref(other.Get()) {}
    ~Ref() {
        if (object_) {
            object_->Release();
        }
    }

    Ref& operator=(Ref other) noexcept {
        std::swap(object_, other.object_);
        return *this;
    }

    T* Get() const { return object_; }
    T* operator->() const { return object_; }
    T& operator*() const { return *object_; }
    explicit operator bool() const { return object_ != nullptr; }
    bool operator==(const Ref&) const = default;

private:
    T* object_ = nullptr;
};

template <typename T, typename... Arguments>
Ref<T> MakeRef(Arguments&&... arguments) {
    return Ref<T>(new T(std::forward<Arguments>(arguments)...));
}

/// The one reference that is responsible for closing a connection or channel: it calls Close when it is
/// destroyed or assigned to. Close waits for callbacks, so never let one go under a lock that they take.
template <typename T>
class Owned {
public:
    Owned() = default;
    explicit Owned(Ref<T> object) : object_(std::move(object)) {}
    Owned(Owned&&) noexcept = default;
    ~Owned() {
        if (object_) {
            object_->Close();
        }
    }

    Owned& operator=(Owned other) noexcept {
        std::swap(object_, other.object_);
        return *this;
    }

    /// A further reference, which keeps the object alive but not open.
    const Ref<T>& Share() const { return object_; }
    T* operator->() const { return object_.Get(); }
    T& operator*() const { return *object_; }
    explicit operator bool() const { return static_cast<bool>(object_); }

private:
    Ref<T> object_;
};

}  // namespace dvrlink
