#pragma once

#include <gmock/gmock.h>

#include <cstring>
#include <functional>
#include <future>

#include "support/collector.h"
#include "support/session_fixture.h"

// What the playback and download tests share.
namespace dvrlink::test {

constexpr uint16_t kControl = 1420;
constexpr uint32_t kFinished = 0xFFFFFFFF;
constexpr uint32_t kWriteFailed = 0xFFFFFFFE;
constexpr size_t kMegabyte = 1 << 20;

struct ProgressCall {
    DvrHandle handle;
    uint32_t totalKb;
    uint32_t positionKb;

    bool operator==(const ProgressCall&) const = default;
};

/// Records its callbacks. The hooks are set before the start and run after a call has been recorded, except
/// that data counts only when `answer` takes it.
struct RecordingHost {
    struct Frame {
        uint32_t type;
        Bytes data;

        bool operator==(const Frame&) const = default;
    };

    Collector<uint8_t> data;
    Collector<Frame> frames;
    Collector<ProgressCall> progress;
    std::function<int32_t(DvrHandle)> answer = [](DvrHandle) { return 1; };
    std::function<void(const ProgressCall&)> onProgress = [](const ProgressCall&) {};

    static int32_t OnData(DvrHandle handle, uint32_t type, const uint8_t* bytes, uint32_t length,
                          void* user) {
        EXPECT_EQ(type, 0U);
        auto& host = *static_cast<RecordingHost*>(user);
        const int32_t result = host.answer(handle);
        if (result > 0) {
            host.data.AddAll({bytes, length});
        }
        return result;
    }

    static int32_t OnFrame(DvrHandle handle, const FrameInfo* frame, void* user) {
        auto& host = *static_cast<RecordingHost*>(user);
        const int32_t result = host.answer(handle);
        if (result > 0) {
            host.frames.Add({frame->frameType, ToBytes(frame->firstData, frame->firstLength)});
        }
        return result;
    }

    static void OnProgress(DvrHandle handle, uint32_t totalKb, uint32_t positionKb, void* user) {
        auto& host = *static_cast<RecordingHost*>(user);
        host.progress.Add({handle, totalKb, positionKb});
        host.onProgress({handle, totalKb, positionKb});
    }

    size_t Count(uint32_t position) const {
        return std::ranges::count(progress.Items(), position, &ProgressCall::positionKb);
    }

    [[nodiscard]] bool AwaitEnd() const {
        const auto ended = [](const auto& calls) {
            return !calls.empty() && calls.back().positionKb == kFinished;
        };
        return ended(progress.WaitUntil(ended));
    }
};

inline const DeviceTime kMorning = MakeTime(2024, 5, 6, 7, 8, 9);

/// The `index`th one-minute recording of camera channel 1, counted from kMorning.
inline Recording Minute(uint32_t index, Bytes data) {
    const DeviceTime start = kMorning + std::chrono::minutes(index);
    return {1, "/disk/" + std::to_string(index) + ".h264", start, start + std::chrono::minutes(1),
            std::move(data)};
}

inline RecordFileInfo InfoOf(const Recording& recording) {
    const Bytes wire = recording.Encode();
    const Bytes host = Concat({Words({recording.camera, ReadU32(wire, 8), 7}), ReadBytes(wire, 12)});
    RecordFileInfo info;
    std::memcpy(&info, host.data(), sizeof(info));
    return info;
}

/// Camera channel 1, from kMorning to the end of that day.
inline FileSearchCond RestOfTheDay() {
    return {.channel = 1, .typeWord = 7, .start = {2024, 5, 6, 7, 8, 9}, .end = {2024, 5, 6, 23, 59, 58}};
}

/// The payload of a playback or download request.
inline Bytes StreamRequest(uint32_t operation, const Recording& of, uint32_t byTime = 0,
                           uint32_t parameter = 0) {
    ByteWriter writer;
    writer.U32(operation).U16(0).U16(7).Text(of.name, 108).Raw(EncodeTime(of.start)).Raw(EncodeTime(of.end));
    return writer.U32(byTime).U32(parameter).Take();
}

inline SimulatedDevice::Filter IsOperation(uint32_t operation) {
    return
        [=](const Request& request) { return request.command == kControl && request.Word(0) == operation; };
}

/// The operations that the device was asked for, once there are `count` of them.
inline std::vector<uint32_t> Operations(const SimulatedDevice& device, size_t count) {
    device.WaitFor(kControl, count - 1);
    std::vector<uint32_t> operations;
    for (const Request& request : device.Requests(kControl)) {
        operations.push_back(request.Word(0));
    }
    return operations;
}

/// The last error of a call that returned 0 or FALSE; 0 for one that succeeded.
inline SdkErrorCode ErrorOf(DvrHandle result) {
    return result == 0 ? NET_SDK_GetLastError() : 0;
}

}  // namespace dvrlink::test
