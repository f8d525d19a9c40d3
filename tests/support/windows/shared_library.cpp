/*
 * Keeps a library loaded for as long as the object lives and looks up its functions by name,
 * throwing when either step fails.
 */
#include "support/shared_library.h"

#include <windows.h>

#include <stdexcept>

namespace dvrlink::test {

SharedLibrary::SharedLibrary(const std::string& path) : handle_(LoadLibraryA(path.c_str())) {
    if (!handle_) {
        throw std::runtime_error("cannot load " + path + ": error " + std::to_string(GetLastError()));
    }
}

// Pointers from FindAny must not be called after this, as the library may be unloaded.
SharedLibrary::~SharedLibrary() {
    FreeLibrary(static_cast<HMODULE>(handle_));
}

SharedLibrary::AnyFunction SharedLibrary::FindAny(const std::string& name) const {
    const FARPROC function = GetProcAddress(static_cast<HMODULE>(handle_), name.c_str());
    if (!function) {
        throw std::runtime_error("cannot find " + name);
    }
    return reinterpret_cast<AnyFunction>(function);
}

}  // namespace dvrlink::test
