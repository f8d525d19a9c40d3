#pragma once

#include <cstdint>

#include "dvrlink.h"
#include "fuzz/support/network.h"

namespace dvrlink::test {

/// Initialises the library at the first call. It is cleaned up when the process exits.
void StartLibrary();

/// Logs in to a device that accepts.
DvrHandle LogIn(uint16_t port, bool legacy, uint32_t cameraCount);

/// Answers the newest request to the device with a bare success. False when there is none.
bool Agree(uint16_t port);

/// Has the sanitizer check that a host may read these bytes.
void RequireReadable(const void* data, size_t size);

}  // namespace dvrlink::test
