#pragma once

#include <utility>

#include "foundation/os/bytes.h"
#include "foundation/os/referable.h"

namespace dvrlink {

class CAutoBuffer;
using CAutoBufferPtr = Ref<CAutoBuffer>;

/// Bytes that a caller, a send queue and a pending operation share. Filled before it is shared.
class CAutoBuffer final : public MirelTools::IReferable {
public:
    /// Null for no bytes.
    static CAutoBufferPtr Create(ByteVector bytes) {
        if (bytes.empty()) {
            return nullptr;
        }
        return MakeRef<CAutoBuffer>(std::move(bytes));
    }

    explicit CAutoBuffer(ByteVector bytes) : bytes_(std::move(bytes)) {}

    MutableByteSpan GetBuffer() { return bytes_; }
    size_t GetSize() const { return bytes_.size(); }

private:
    ByteVector bytes_;
};

}  // namespace dvrlink
