/*
 * Tells folders from files by their Windows attributes; a path whose attributes cannot be read
 * counts as None.
 */
#include "support/path_kind.h"

#include <windows.h>

namespace dvrlink::test {

PathKind KindOfPath(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        return PathKind::None;
    }
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? PathKind::Folder : PathKind::File;
}

}  // namespace dvrlink::test
