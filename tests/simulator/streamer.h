#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "simulator/wire_frame.h"

namespace dvrlink::test {

/// Bytes to be sent as a run of frames.
struct Stream {
    uint16_t command = 0;
    uint8_t camera = 0;
    std::shared_ptr<const Bytes> data;
    size_t frameSize = 0;
    size_t bytesPerSecond = 0;  // 0: as fast as the client reads
    bool loops = false;         // if not, a frame with the end flag follows the data
};

/// Sends the streams of one connection in turn, from a thread that starts with the first of them.
/// Any thread may enter. `mutex_` guards everything, and is not held while a frame goes out.
class Streamer {
public:
    using Sender = std::function<bool(const WireFrame&)>;

    explicit Streamer(Sender send) : send_(std::move(send)) {}
    ~Streamer();

    /// Replaces the stream of the same command and camera.
    void Start(Stream stream);
    void Stop(uint16_t command, uint8_t camera);
    void SetPaused(uint8_t camera, bool paused);
    /// Goes on from `position`, even when the stream has ended.
    void Seek(uint16_t command, uint8_t camera, size_t position);
    /// Ends every stream and the thread, for good.
    void Shutdown();

private:
    using Clock = std::chrono::steady_clock;

    struct Progress {
        Stream stream;
        size_t position = 0;
        bool paused = false;
        bool ended = false;
        Clock::time_point due = Clock::now();

        WireFrame NextFrame();
    };

    void Run();
    /// Waits for a frame to fall due; nothing after `Shutdown`.
    std::optional<WireFrame> AwaitFrame();
    Progress* EarliestDue();

    const Sender send_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::map<std::pair<uint16_t, uint8_t>, Progress> streams_;
    bool shutDown_ = false;
    std::jthread thread_;
};

}  // namespace dvrlink::test
