#pragma once

#include "sdk/stress/busy_host.h"

namespace dvrlink::test {

/// Does one of the things that a host does with a login, which may end at any moment.
void DoSomething(BusyHost& host, const LoginPtr& login);

}  // namespace dvrlink::test
