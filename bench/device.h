#pragma once

#include <cstdint>

#include "bench/process.h"
#include "support/bytes.h"

// The device that the library and the bare reader both talk to.
namespace dvrlink::bench {

constexpr uint32_t kCameras = 64;

/// The kinds of live stream. A flood begins with a resume request, once the reader is ready for it.
constexpr uint32_t kFloodStream = 0;
constexpr uint32_t kPacedStream = 1;

constexpr size_t kPacedBytesPerSecond = 4'000'000 / 8;
constexpr size_t kPicturesPerSecond = 25;

/// Every configuration read is answered with a record of this size.
constexpr size_t kConfigRecordSize = 144;

/// Every download is this many times `SecondOfVideo`.
constexpr size_t kDownloadSeconds = 1024;

/// A media stream of `kPacedBytesPerSecond` bytes: a key frame and predicted pictures.
test::Bytes SecondOfVideo();

void ServeDevice(const ServerProcess::Announce& announce);

}  // namespace dvrlink::bench
