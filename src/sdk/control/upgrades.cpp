#include <limits>

#include "foundation/os/seam.h"
#include "foundation/os/text.h"
#include "platform/file.h"
#include "sdk/control/dev_control.h"

namespace dvrlink {
namespace {

constexpr uint32_t kFileStartWaitMs = 30000;
constexpr uint32_t kStartWaitMs = 8000;
constexpr uint32_t kMaxLength = std::numeric_limits<int32_t>::max();

Result<DvrUpgradeParam> Transfer(TransferKind kind, std::string path, uint64_t length) {
    if (length > kMaxLength) {
        return Failure{NET_SDK_PARAMETER_ERROR};
    }
    return DvrUpgradeParam{
        .kind = kind, .filePath = std::move(path), .totalLength = static_cast<uint32_t>(length)};
}

Result<DvrUpgradeParam> FileTransfer(TransferKind kind, const std::string& path) {
    auto file = platform::File::OpenForReading(path);
    const auto size = file ? file->Size() : std::nullopt;
    if (!size) {
        return Failure{NET_SDK_OPEN_FILE_ERROR};
    }
    return Transfer(kind, path, *size);
}

/// The description with its name in UTF-8; nothing when the name is too long before or after that.
std::optional<DvrMusicDescription> ForTheWire(DvrMusicDescription description) {
    const std::string_view name = FieldText(AsBytes(description.name));
    const std::string utf8 = AnsiToUtf8(name);
    if (name.size() == sizeof description.name || utf8.size() > sizeof description.name) {
        return std::nullopt;
    }
    SetFieldText(AsMutableBytes(description.name), utf8);
    return description;
}

SdkErrorCode Launch(CDvrDevice& device, const RequestSender& request, uint32_t waitMs,
                    const DvrUpgradeParam& transfer, UpgradeContext& context) {
    // The channel opens while the reply is being delivered. Any later, and it would miss what the device says
    // next; any sooner, and a start that is refused would take the device's one place from a running
    // transfer.
    const auto openIfGranted = [&, first = true](ByteSpan body) mutable {
        DvrReply reply = DecodeHead(body);
        if (std::exchange(first, false) && !reply.malformed && reply.status == kStatusSuccess) {
            context.Open(device, transfer);
        }
        return reply;
    };
    const auto reply = SendAndWait(
        device, ControlChanParam{.send = request, .decode = openIfGranted, .notSentError = NET_SDK_FAILED},
        waitMs);
    if (!reply) {
        return reply.Error();
    }
    const auto channel = context.GetChannel();
    if (!channel) {
        // Unless a logout came between, the host's callback has already closed the handle.
        return device.IsLoggingOut() ? NET_SDK_INVALID_HANDLE : NET_SDK_NOERROR;
    }
    return channel->StartSender() ? NET_SDK_NOERROR : NET_SDK_UNKNOWN_ERROR;
}

}  // namespace

Result<DvrHandle> CDevControl::Upgrade(CDvrDevice& device, uint32_t kind, const std::string& path,
                                       Callback callback, uint32_t camera) {
    const auto request = [=](const RequestTarget& to) { return SendUpgradeStart(to, kind, camera); };
    return Start(device, request, kFileStartWaitMs, FileTransfer(TransferKind::Firmware, path), callback);
}

Result<DvrHandle> CDevControl::FrontUpgrade(CDvrDevice& device, uint32_t kind, const std::string& path,
                                            Callback callback, uint32_t camera) {
    const auto request = [=](const RequestTarget& to) { return SendFrontUpgradeStart(to, kind, camera); };
    return Start(device, request, kFileStartWaitMs, FileTransfer(TransferKind::FrontEnd, path), callback);
}

Result<DvrHandle> CDevControl::StartUpgrade(CDvrDevice& device, uint32_t kind, uint32_t totalLength,
                                            Callback callback) {
    const auto request = [=](const RequestTarget& to) { return SendUpgradeStart(to, kind, 0); };
    return Start(device, request, kStartWaitMs, Transfer(TransferKind::Firmware, "", totalLength), callback);
}

Result<DvrHandle> CDevControl::StartUpgradeFromServer(CDvrDevice& device, const DvrServerUpgrade& upgrade,
                                                      Callback callback) {
    const auto request = [&](const RequestTarget& to) {
        return SendServerUpgradeStart(to, AsBytes(upgrade));
    };
    return Start(device, request, kStartWaitMs, DvrUpgradeParam{}, callback);
}

Result<DvrHandle> CDevControl::UpGradeMusicFile(CDvrDevice& device, DvrMusicFile& file, Callback callback) {
    const std::string path(FieldText(AsBytes(file.path)));
    if (path.empty()) {
        return Failure{NET_SDK_PARAMETER_ERROR};
    }
    const auto transfer = FileTransfer(TransferKind::Music, path);
    if (!transfer) {
        return Failure{transfer.Error()};
    }
    file.description.fileSize = transfer->totalLength;
    const auto description = ForTheWire(file.description);
    if (!description) {
        return Failure{NET_SDK_NOERROR};
    }
    const auto request = [&](const RequestTarget& to) {
        return SendMusicFileInfo(to, AsBytes(*description));
    };
    return Start(device, request, kStartWaitMs, transfer, callback);
}

Result<DvrHandle> CDevControl::Start(CDvrDevice& device, const RequestSender& request, uint32_t waitMs,
                                     const Result<DvrUpgradeParam>& transfer, Callback callback) {
    if (!transfer) {
        return Failure{transfer.Error()};
    }
    // Listed first: the callback may use the handle before this call returns.
    const auto context = MakeRef<UpgradeContext>(HandleOf(device), callback);
    if (!upgrades_.Add(context, device)) {
        return Failure{NET_SDK_INVALID_HANDLE};
    }
    if (const SdkErrorCode error = Launch(device, request, waitMs, *transfer, *context)) {
        upgrades_.Take(HandleOf(*context));
        context->Close();
        return Failure{error};
    }
    return HandleOf(*context);
}

SdkErrorCode CDevControl::SendUpgradeData(DvrHandle upgrade, const void* data, uint32_t length) {
    const auto context = upgrades_.Find(upgrade);
    const auto channel = context ? context->GetChannel() : nullptr;
    if (!channel) {
        return NET_SDK_INVALID_HANDLE;
    }
    if (length == 0) {
        return NET_SDK_NOERROR;
    }
    if (!data || length > kMaxLength) {
        return NET_SDK_PARAMETER_ERROR;
    }
    return channel->Push({static_cast<const uint8_t*>(data), length});
}

int32_t CDevControl::GetUpgradeState(DvrHandle upgrade) {
    const auto context = upgrades_.Find(upgrade);
    return context ? context->GetState() : NET_SDK_INVALID_HANDLE;
}

SdkErrorCode CDevControl::CloseUpgradeHandle(DvrHandle upgrade) {
    const auto context = upgrades_.Take(upgrade);
    if (!context) {
        return NET_SDK_INVALID_HANDLE;
    }
    context->Close();
    return NET_SDK_NOERROR;
}

void CDevControl::CloseDevice(const CDvrDevice& device) {
    const auto contexts = upgrades_.TakeAllOf(device);
    OSReachSeam("upgrades.device_closes_taken");
    for (const auto& context : contexts) {
        context->Close();
    }
}

void CDevControl::CloseAll() {
    for (const auto& context : upgrades_.TakeAll()) {
        context->Close();
    }
}

}  // namespace dvrlink
