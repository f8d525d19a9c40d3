#include "foundation/os/referable.h"

namespace dvrlink::MirelTools {

void IReferable::Release() const {
    if (count_.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        delete this;
    }
}

}  // namespace dvrlink::MirelTools
