#include "support/network_namespace.h"

#include <gtest/gtest.h>

namespace dvrlink::test {

void RunInOwnNetwork(const std::function<void(TestNetwork&)>&) {
    GTEST_SKIP() << "Windows has no network namespaces";
}

}  // namespace dvrlink::test
