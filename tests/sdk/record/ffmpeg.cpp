/*
 * Decodes media files by running ffmpeg through the shell and reading back what it wrote. Decode
 * builds the command and the two public decoders choose its options, one for pictures and one for
 * sound.
 */
#include "sdk/record/ffmpeg.h"

#include <cstdlib>
#include <stdexcept>
#include <string_view>

#include "support/temp_folder.h"

namespace dvrlink::test {
namespace {

constexpr std::string_view kProgram = FFMPEG_PROGRAM;

std::string Quoted(std::string_view text) {
    return '"' + std::string(text) + '"';
}

Bytes Decode(const std::string& inputOptions, const std::string& path, const std::string& outputOptions) {
    const TempFolder folder;
    const std::string output = folder.Path("decoded");
    // ffmpeg applies options to the file named next, so those of the input must stand before -i.
    // With -xerror a decoding error ends the run with a failure code, which becomes the exception
    // below.
    const std::string command = Quoted(kProgram) + " -nostdin -loglevel error -xerror " + inputOptions +
                                " -i " + Quoted(path) + " " + outputOptions + " " + Quoted(output);
    if (std::system(command.c_str()) != 0) {
        throw std::runtime_error("failed: " + command);
    }
    return ReadWholeFile(output);
}

}  // namespace

bool CanRunFfmpeg() {
    return !kProgram.empty();
}

Bytes DecodePictures(const std::string& path) {
    return Decode("", path, "-an -pix_fmt yuv420p -f rawvideo");
}

Bytes DecodeSamples(const std::string& path) {
    // Bare A-law has no header, so the format and the rate of 8000 have to be given.
    return Decode(path.ends_with(".alaw") ? "-f alaw -ar 8000" : "", path, "-vn -f s16le");
}

}  // namespace dvrlink::test
