#include "sdk/record/avi_header.h"

#include <initializer_list>

namespace dvrlink {
namespace {

constexpr uint32_t kFlagHasIndex = 0x10;
constexpr uint32_t kDefaultQuality = 0xFFFFFFFF;
constexpr uint16_t kBitsPerPixel = 24;
constexpr uint16_t kFormatPcm = 1;
constexpr uint32_t kSampleRate = 8000;
constexpr uint16_t kSampleBytes = 2;
constexpr uint32_t kAudioBufferSize = 1024;

struct MainHeader {
    uint32_t microsecondsPerFrame;
    uint32_t maxBytesPerSecond;
    uint32_t paddingGranularity;
    uint32_t flags;
    uint32_t totalFrames;
    uint32_t initialFrames;
    uint32_t streams;
    uint32_t suggestedBufferSize;
    uint32_t width;
    uint32_t height;
    uint32_t reserved[4];
};
static_assert(sizeof(MainHeader) == 56);

struct StreamHeader {
    uint32_t type;
    uint32_t handler;
    uint32_t flags;
    uint16_t priority;
    uint16_t language;
    uint32_t initialFrames;
    uint32_t scale;
    uint32_t rate;
    uint32_t start;
    uint32_t length;
    uint32_t suggestedBufferSize;
    uint32_t quality;
    uint32_t sampleSize;
    uint16_t left, top, right, bottom;
};
static_assert(sizeof(StreamHeader) == 56);

struct BitmapInfo {
    uint32_t size;
    uint32_t width;
    uint32_t height;
    uint16_t planes;
    uint16_t bitsPerPixel;
    uint32_t compression;
    uint32_t imageSize;
    uint32_t unused[4];
};
static_assert(sizeof(BitmapInfo) == 40);

#pragma pack(push, 2)
struct WaveFormat {
    uint16_t format;
    uint16_t channels;
    uint32_t samplesPerSecond;
    uint32_t bytesPerSecond;
    uint16_t blockAlignment;
    uint16_t bitsPerSample;
    uint16_t extraSize;
};
#pragma pack(pop)
static_assert(sizeof(WaveFormat) == 18);

/// Begins a list, or the file itself. The size counts the type and the contents.
struct ListHead {
    RiffChunkHead chunk;
    uint32_t type;
};

ListHead MakeListHead(uint32_t id, uint32_t type, size_t contentBytes) {
    return {{id, static_cast<uint32_t>(sizeof(type) + contentBytes)}, type};
}

ByteVector Chunk(uint32_t id, ByteSpan data) {
    ByteVector chunk(sizeof(RiffChunkHead) + data.size());
    Store(chunk, 0, RiffChunkHead{id, static_cast<uint32_t>(data.size())});
    CopyBytes(Slice(MutableByteSpan(chunk), sizeof(RiffChunkHead)), data);
    return chunk;
}

ByteVector List(uint32_t type, std::initializer_list<ByteVector> chunks) {
    ByteVector data = ToVector(AsBytes(type));
    for (const ByteVector& chunk : chunks) {
        Append(data, chunk);
    }
    return Chunk(FourCc("LIST"), data);
}

ByteVector StreamList(const StreamHeader& header, ByteSpan format) {
    return List(FourCc("strl"), {Chunk(FourCc("strh"), AsBytes(header)), Chunk(FourCc("strf"), format)});
}

ByteVector VideoList(const AviVideoFormat& video, uint32_t frames) {
    const uint32_t imageSize = video.width * video.height * (kBitsPerPixel / 8);
    return StreamList({.type = FourCc("vids"),
                       .handler = video.codec,
                       .scale = 1,
                       .rate = video.frameRate,
                       .length = frames,
                       .suggestedBufferSize = imageSize,
                       .quality = kDefaultQuality,
                       .right = static_cast<uint16_t>(video.width),
                       .bottom = static_cast<uint16_t>(video.height)},
                      AsBytes(BitmapInfo{.size = sizeof(BitmapInfo),
                                         .width = video.width,
                                         .height = video.height,
                                         .planes = 1,
                                         .bitsPerPixel = kBitsPerPixel,
                                         .compression = video.codec,
                                         .imageSize = imageSize}));
}

ByteVector AudioList(uint32_t bytes) {
    // Players time the sound by length, rate and sample size, so all three count whole 16-bit samples.
    return StreamList({.type = FourCc("auds"),
                       .handler = FourCc(".pcm"),
                       .scale = 1,
                       .rate = kSampleRate,
                       .length = bytes / kSampleBytes,
                       .suggestedBufferSize = kAudioBufferSize,
                       .sampleSize = kSampleBytes},
                      AsBytes(WaveFormat{.format = kFormatPcm,
                                         .channels = 1,
                                         .samplesPerSecond = kSampleRate,
                                         .bytesPerSecond = kSampleRate * kSampleBytes,
                                         .blockAlignment = kSampleBytes,
                                         .bitsPerSample = kSampleBytes * 8}));
}

ByteVector HeaderList(const AviContents& contents) {
    MainHeader header{.flags = contents.indexBytes > 0 ? kFlagHasIndex : 0,
                      .totalFrames = contents.videoFrames};
    ByteVector streams;
    if (contents.video) {
        header.microsecondsPerFrame = 1'000'000 / contents.video->frameRate;
        header.width = contents.video->width;
        header.height = contents.video->height;
        ++header.streams;
        Append(streams, VideoList(*contents.video, contents.videoFrames));
    }
    if (contents.audioBytes > 0) {
        ++header.streams;
        Append(streams, AudioList(contents.audioBytes));
    }
    return List(FourCc("hdrl"), {Chunk(FourCc("avih"), AsBytes(header)), streams});
}

}  // namespace

ByteVector BuildAviHeader(const AviContents& contents) {
    const size_t fileSize = size_t{kAviHeaderSize} + contents.chunkBytes + contents.indexBytes;
    ByteVector header =
        ToVector(AsBytes(MakeListHead(FourCc("RIFF"), FourCc("AVI "), fileSize - sizeof(ListHead))));
    Append(header, HeaderList(contents));
    const ByteVector padding(kAviHeaderSize - header.size() - sizeof(RiffChunkHead) - sizeof(ListHead));
    Append(header, Chunk(FourCc("JUNK"), padding));
    Append(header, AsBytes(MakeListHead(FourCc("LIST"), FourCc("movi"), contents.chunkBytes)));
    return header;
}

}  // namespace dvrlink
