#pragma once

#include <optional>
#include <utility>

#include "dvrlink/errors.h"

namespace dvrlink {

/// The failing side of a Result: `return Failure{NET_SDK_TIMEOUT};`
struct Failure {
    SdkErrorCode code;
};

/// A value, or the code that says why there is none. Operations without a value return the code alone.
template <typename T>
class [[nodiscard]] Result {
public:
    Result(T value) : value_(std::move(value)) {}
    Result(Failure failure) : error_(failure.code) {}

    explicit operator bool() const { return value_.has_value(); }
    /// NET_SDK_NOERROR when there is a value.
    SdkErrorCode Error() const { return error_; }

    T& operator*() { return *value_; }
    const T& operator*() const { return *value_; }
    T* operator->() { return &*value_; }
    const T* operator->() const { return &*value_; }

private:
    std::optional<T> value_;
    SdkErrorCode error_ = NET_SDK_NOERROR;
};

}  // namespace dvrlink
