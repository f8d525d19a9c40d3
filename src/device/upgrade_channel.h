#pragma once

#include <condition_variable>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>

#include "device/channel.h"
#include "foundation/os/event.h"
#include "foundation/os/thread.h"

namespace dvrlink {

/// Says which frames carry the pieces.
enum class TransferKind { Firmware, FrontEnd, Music };

struct UpgradeEvent {
    enum Kind { Progress, Done, Failure, DeviceProgress };

    Kind kind;
    uint32_t total = 0;
    uint32_t position = 0;
};

struct DvrUpgradeParam {
    std::function<void(const UpgradeEvent&)> callback;
    TransferKind kind = TransferKind::Firmware;
    std::string filePath;  // empty when the host pushes the data, or the device fetches it
    uint32_t totalLength = 0;
};

/// Moves a file to the device, one acknowledged piece at a time, and reports how the device takes it.
///
/// The sender thread or a pushing host thread sends, a delivery thread brings the answers, and any of them
/// may close. `mutex_` guards the state and is never held while waiting for the device or in the callback.
/// `pushMutex_` lets one push run at a time. The callback runs on one thread at a time, see Turn.
class CDvrUpgradeChannel final : public CDvrChannel {
public:
    CDvrUpgradeChannel(CDvrDevice& device, DvrUpgradeParam param)
        : CDvrChannel(device, DVR_CHANNEL_UPGRADE), param_(std::move(param)) {}

    /// Starts the sender thread, if there is a file to send. False when the system refuses the thread.
    [[nodiscard]] bool StartSender();
    /// Sends a piece and waits for its acknowledgement; the end frame follows the piece that completes the
    /// total. A piece that fails does not count towards the total, so it may be pushed again.
    SdkErrorCode Push(ByteSpan piece);
    /// Also ends a wait for an acknowledgement, and sends the end frame if nothing else was left to send and
    /// the last piece was neither refused nor overdue.
    bool Close() override;

private:
    class Turn;

    void OnFrame(const DvrCmdHead& head, ByteSpan body) override;
    void OnClose() override;
    void OnAcknowledgement(uint32_t requestId);
    void OnRefusal(uint32_t status);
    void Report(const UpgradeEvent& event);

    void SenderThread();
    bool SendFile();
    bool SendAndReport(ByteSpan piece, uint64_t sent);

    SdkErrorCode SendPiece(ByteSpan piece, bool completes);
    SdkErrorCode AwaitAcknowledgement();
    SdkErrorCode SendEnd();
    void WithholdEnd();
    /// These two are called with `mutex_` held.
    SdkErrorCode TakeObstacle();
    bool SendFrame(uint32_t requestId, std::optional<ByteSpan> piece);

    const DvrUpgradeParam param_;
    COSEvent answered_;

    std::mutex pushMutex_;
    uint64_t pushed_ = 0;

    std::mutex mutex_;
    std::condition_variable turnFree_;
    COSThread sender_;
    uint32_t nextPiece_ = 0;
    std::set<uint32_t> overduePieces_;  // whose acknowledgements did not come in time, nor since
    SdkErrorCode refusal_ = NET_SDK_NOERROR;
    std::optional<std::thread::id> turnHolder_;
    bool endPending_ = false;  // the last piece is out, and neither refused nor overdue
    bool stopped_ = false;
};

}  // namespace dvrlink
