#pragma once

#include <string>
#include <vector>

#include "simulator/media.h"

// The clip that the build makes with ffmpeg: real H.264 or H.265 pictures, and a tone in G.711 A-law.
namespace dvrlink::test {

constexpr uint16_t kClipWidth = 320;
constexpr uint16_t kClipHeight = 240;
constexpr uint8_t kClipFramesPerSecond = 25;  // the first picture of each second is a key frame
constexpr size_t kClipSeconds = 2;

/// The source files: a bare Annex B stream of that codec, and bare 8000 Hz samples.
std::string ClipVideoPath(MediaCodec codec);
std::string ClipAudioPath();

/// Each picture followed by the audio of its time. Joined, the payloads are the source files again.
std::vector<MediaUnit> ClipUnits(MediaCodec codec);

/// The clip as a device sends it.
Bytes ClipStream(MediaCodec codec);

}  // namespace dvrlink::test
