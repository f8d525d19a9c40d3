#include "support/path_kind.h"

#include <sys/stat.h>

namespace dvrlink::test {

PathKind KindOfPath(const std::string& path) {
    struct stat status {};
    if (stat(path.c_str(), &status) != 0) {
        return PathKind::None;
    }
    return S_ISDIR(status.st_mode) ? PathKind::Folder : PathKind::File;
}

}  // namespace dvrlink::test
