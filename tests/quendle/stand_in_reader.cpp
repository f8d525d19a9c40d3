#include "quendle/stand_in_reader.h"

#include <atomic>
#include <utility>
#include <vector>

#include "quendle.h"

struct QuendleStream {
    std::vector<uint8_t> block;
    bool holdsFrame = false;
    QuendleFrame frame{};
};

namespace dvrlink::test {
namespace {

// Written by the test's thread, read by the library's.
std::atomic<int32_t> g_inputAnswer = 0;
std::atomic<bool> g_refusesReaders = false;

}  // namespace

ScopedStandIn::ScopedStandIn(StandInBehaviour behaviour) {
    g_inputAnswer = behaviour.inputAnswer;
    g_refusesReaders = behaviour.refusesReaders;
}

ScopedStandIn::~ScopedStandIn() {
    g_inputAnswer = 0;
    g_refusesReaders = false;
}

}  // namespace dvrlink::test

QuendleHandle QuendleCreate(uint32_t /*mode*/, uint32_t /*reserved*/) {
    return dvrlink::test::g_refusesReaders ? nullptr : new QuendleStream;
}

int32_t QuendleInput(QuendleHandle reader, const uint8_t* data, uint32_t length) {
    reader->block.assign(data, data + length);
    reader->holdsFrame = true;
    return dvrlink::test::g_inputAnswer;
}

const QuendleFrame* QuendleNextFrame(QuendleHandle reader) {
    if (!std::exchange(reader->holdsFrame, false)) {
        return nullptr;
    }
    const auto length = static_cast<uint32_t>(reader->block.size());
    reader->frame = {.firstData = reader->block.data(),
                     .secondData = reader->block.data(),
                     .firstLength = length,
                     .secondLength = length,
                     .kind = QUENDLE_KIND_VIDEO,
                     .subKind = QUENDLE_PICTURE_KEY,
                     .codec = QUENDLE_CODEC_H264,
                     .frameRate = 25,
                     .width = 320,
                     .height = 240,
                     .recordingCodec = QUENDLE_CODEC_H264};
    return &reader->frame;
}

void QuendleDestroy(QuendleHandle reader) {
    delete reader;
}
