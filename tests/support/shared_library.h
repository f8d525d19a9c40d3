#pragma once

#include <string>

namespace dvrlink::test {

/// Keeps a shared library loaded while it lives. What cannot be loaded or found throws.
class SharedLibrary {
public:
    explicit SharedLibrary(const std::string& path);
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;
    ~SharedLibrary();

    template <typename Function>
    Function* Find(const std::string& name) const {
        return reinterpret_cast<Function*>(FindAny(name));
    }

private:
    using AnyFunction = void (*)();

    AnyFunction FindAny(const std::string& name) const;

    void* handle_;
};

}  // namespace dvrlink::test
