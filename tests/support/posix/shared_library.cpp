#include "support/shared_library.h"

#include <dlfcn.h>

#include <stdexcept>

namespace dvrlink::test {

SharedLibrary::SharedLibrary(const std::string& path) : handle_(dlopen(path.c_str(), RTLD_NOW)) {
    if (!handle_) {
        throw std::runtime_error(dlerror());
    }
}

SharedLibrary::~SharedLibrary() {
    dlclose(handle_);
}

SharedLibrary::AnyFunction SharedLibrary::FindAny(const std::string& name) const {
    void* function = dlsym(handle_, name.c_str());
    if (!function) {
        throw std::runtime_error("cannot find " + name);
    }
    return reinterpret_cast<AnyFunction>(function);
}

}  // namespace dvrlink::test
