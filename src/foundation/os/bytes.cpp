#include "foundation/os/bytes.h"

namespace dvrlink {

void Append(ByteVector& to, ByteSpan bytes) {
    to.insert(to.end(), bytes.begin(), bytes.end());
}

ByteVector ToVector(ByteSpan bytes) {
    return {bytes.begin(), bytes.end()};
}

void SetFieldText(MutableByteSpan field, std::string_view text) {
    const size_t length = CopyBytes(field, TextBytes(FieldText(TextBytes(text))));
    std::ranges::fill(field.subspan(length), 0);
}

}  // namespace dvrlink
