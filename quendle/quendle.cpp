#include "quendle.h"

#include <cstddef>
#include <new>

#include "stream.h"

static_assert(offsetof(QuendleFrame, kind) == 24 && offsetof(QuendleFrame, frameRate) == 64 &&
                  offsetof(QuendleFrame, recordingCodec) == 96,
              "callers rely on these offsets");

QuendleHandle QuendleCreate(uint32_t /*mode*/, uint32_t /*reserved*/) {
    return new (std::nothrow) QuendleStream;
}

int32_t QuendleInput(QuendleHandle reader, const uint8_t* data, uint32_t length) {
    if (!reader || (!data && length > 0)) {
        return -1;
    }
    try {
        reader->Input({data, length});
        return 0;
    } catch (const std::bad_alloc&) {
        return -1;
    }
}

const QuendleFrame* QuendleNextFrame(QuendleHandle reader) {
    return reader ? reader->NextFrame() : nullptr;
}

void QuendleDestroy(QuendleHandle reader) {
    delete reader;
}
