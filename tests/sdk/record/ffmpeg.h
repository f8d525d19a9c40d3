#pragma once

#include <string>

#include "support/bytes.h"

// An independent judge of the files that the library writes. Both decoders throw when ffmpeg finds an error.
namespace dvrlink::test {

/// False in a cross build, whose tests cannot start the build machine's programs.
bool CanRunFfmpeg();

/// The pictures of a file, one after the other, in YUV 4:2:0.
Bytes DecodePictures(const std::string& path);

/// The sound of a file as 16-bit samples. A file named ".alaw" holds bare A-law samples.
Bytes DecodeSamples(const std::string& path);

}  // namespace dvrlink::test
