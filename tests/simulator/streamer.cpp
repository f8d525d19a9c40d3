/*
 * Feeds paced streams through one sender from a single worker thread. Callers only edit the map of
 * streams under the mutex; the worker picks the stream that is due first, cuts its next frame
 * under the same lock and sends it after letting go. A sender that blocks holds up the other
 * streams, but not a caller.
 */
#include "simulator/streamer.h"

#include <algorithm>

namespace dvrlink::test {

Streamer::~Streamer() {
    // Lets the worker finish, since the destructor of `thread_` joins it; a send in progress still
    // has to return first.
    Shutdown();
}

void Streamer::Start(Stream stream) {
    const std::lock_guard lock(mutex_);
    streams_[{stream.command, stream.camera}] = Progress{.stream = stream};
    // A worker that has ended stays joinable, so none is started after a failed send or a
    // shutdown.
    if (!thread_.joinable()) {
        thread_ = std::jthread([this] { Run(); });
    }
    changed_.notify_one();
}

void Streamer::Stop(uint16_t command, uint8_t camera) {
    const std::lock_guard lock(mutex_);
    streams_.erase({command, camera});
}

void Streamer::SetPaused(uint8_t camera, bool paused) {
    const std::lock_guard lock(mutex_);
    for (auto& [key, progress] : streams_) {
        if (progress.stream.camera == camera) {
            progress.paused = paused;
            // With the old due time, a stream resumed after 10 s would send 10 s of data in a
            // burst.
            progress.due = Clock::now();
        }
    }
    changed_.notify_one();
}

void Streamer::Seek(uint16_t command, uint8_t camera, size_t position) {
    const std::lock_guard lock(mutex_);
    if (const auto found = streams_.find({command, camera}); found != streams_.end()) {
        Progress& progress = found->second;
        progress.position = std::min(position, progress.stream.data->size());
        progress.ended = false;
        progress.due = Clock::now();
    }
    changed_.notify_one();
}

void Streamer::Shutdown() {
    const std::lock_guard lock(mutex_);
    shutDown_ = true;
    changed_.notify_one();
}

void Streamer::Run() {
    while (const auto frame = AwaitFrame()) {
        if (!send_(*frame)) {
            return;
        }
    }
}

std::optional<WireFrame> Streamer::AwaitFrame() {
    std::unique_lock lock(mutex_);
    while (!shutDown_) {
        Progress* next = EarliestDue();
        if (next == nullptr) {
            changed_.wait(lock);
        } else if (const auto due = next->due; due > Clock::now()) {
            // Stop may erase the entry during the wait, so the due time is a copy and the stream
            // is looked up anew.
            changed_.wait_until(lock, due);
        } else {
            return next->NextFrame();
        }
    }
    return std::nullopt;
}

Streamer::Progress* Streamer::EarliestDue() {
    Progress* earliest = nullptr;
    for (auto& [key, progress] : streams_) {
        if (!progress.paused && !progress.ended && (earliest == nullptr || progress.due < earliest->due)) {
            earliest = &progress;
        }
    }
    return earliest;
}

WireFrame Streamer::Progress::NextFrame() {
    if (stream.loops && position == stream.data->size()) {
        position = 0;
    }
    const size_t size = std::min(stream.frameSize, stream.data->size() - position);
    // Without looping, 1000 bytes in frames of 400 go out as 400, 400, 200 and an empty end frame.
    ended = size == 0;
    WireFrame frame{.camera = stream.camera,
                    .endFlag = ended,
                    .command = stream.command,
                    .body = ReadBytes(*stream.data, position, size)};
    position += size;
    // Counting from the last due time keeps delays from adding up: 500 bytes at 2000 per second
    // add 250 ms.
    due = stream.bytesPerSecond == 0 ? Clock::now()
                                     : due + Clock::duration(std::chrono::seconds(size)) /
                                                 static_cast<int64_t>(stream.bytesPerSecond);
    return frame;
}

}  // namespace dvrlink::test
