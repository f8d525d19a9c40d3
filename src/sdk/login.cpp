#include "sdk/login.h"

#include <array>

#include "foundation/crypto/md5.h"
#include "foundation/os/print.h"

namespace dvrlink {
namespace {

constexpr uint32_t kClientKindMask = 0xFF;
constexpr uint32_t kOtherConnectionKinds = 0xF00;
constexpr uint32_t kPlainPasswordKind = 10;
constexpr uint32_t kPauseBeforeRequestMs = 50;

struct ClientKind {
    uint32_t kind;
    uint32_t clientType;
};

constexpr ClientKind kClientKinds[] = {{0, 2}, {1, 8}, {2, 10}, {kPlainPasswordKind, 2}, {101, 7}};

struct LoginBody {
    std::array<uint8_t, 32> userName;
    std::array<uint8_t, 32> password;
    uint32_t fixedWord = 1;
    uint32_t clientType;
};
static_assert(sizeof(LoginBody) == 72);

struct LoginReply {
    uint32_t channelCount;
    uint32_t unused;
    uint32_t status;
    uint32_t deviceWord;
    uint32_t sessionId;
    uint32_t secondChannelCount;
};

struct Destination {
    std::string address;
    bool sawIPv6 = false;
};

// The last of the resolver's addresses is the one to use.
Destination ResolveDestination(const std::string& host) {
    Destination destination;
    int index = 0;
    for (const platform::ResolvedAddress& result : platform::Resolve(host)) {
        const bool isIPv6 = result.endpoint.family == platform::AddressFamily::IPv6;
        destination = {result.endpoint.AddressText(), destination.sawIPv6 || isIPv6};
        OSPrint("getaddrinfo response %d\n\tFlags: 0x%x\n\tFamily: %s %s\n", index++, result.flags,
                isIPv6 ? "AF_INET6 (IPv6)\n\tIPv6 address" : "AF_INET (IPv4)\n\tIPv4 address",
                destination.address.c_str());
    }
    return destination;
}

bool Connect(CTcpCliSocket& connection, const Destination& destination, const LoginRequest& request) {
    for (int32_t attempt = 0; attempt < static_cast<int32_t>(request.tries); ++attempt) {
        const ConnectResult result =
            destination.sawIPv6
                ? connection.Connect(destination.address, request.port, request.timeoutMs)
                : connection.BindConnect(request.localAddress, 0, destination.address, request.port);
        if (result != ConnectResult::Failed) {
            return true;
        }
    }
    return false;
}

ByteVector BuildLoginRequest(const LoginRequest& request) {
    const uint32_t kind = request.mode & kClientKindMask;
    const auto* known = std::ranges::find(kClientKinds, kind, &ClientKind::kind);
    LoginBody body{.clientType = known == std::end(kClientKinds) ? 0 : known->clientType};
    SetFieldText(body.userName, request.userName);
    SetFieldText(body.password,
                 kind == kPlainPasswordKind ? std::string(request.password) : MD5Encrypt(request.password));
    return PackCmdFrame({.mark1 = 1, .command = kCmdLogin}, {}, AsBytes(body));
}

}  // namespace

Result<Ref<CDvrDevice>> ConnectAndLogin(const LoginRequest& request) {
    if ((request.mode & kOtherConnectionKinds) != 0) {
        return Failure{request.address.empty() ? NET_SDK_NOERROR : NET_SDK_FAILED};
    }
    const Destination destination = ResolveDestination(request.address);
    if (destination.address.empty()) {
        return Failure{NET_SDK_NOERROR};
    }
    Owned connection(MakeRef<CTcpCliSocket>());
    if (!Connect(*connection, destination, request)) {
        return Failure{NET_SDK_LOGIN_CONNECT_ERROR};
    }
    platform::SleepFor(kPauseBeforeRequestMs);
    connection->Send(BuildLoginRequest(request));
    if (!connection->GetEvent().Wait(request.timeoutMs)) {
        return Failure{NET_SDK_TIMEOUT};
    }
    const auto login = ParseLoginReply(connection->GetReply());
    if (!login) {
        return Failure{login.Error()};
    }
    return MakeRef<CDvrDevice>(*login, std::move(connection), destination.address, request.port);
}

Result<DvrLoginInfo> ParseLoginReply(ByteSpan frame) {
    const auto head = Load<DvrCmdHead>(frame);
    const auto reply = Load<LoginReply>(FrameBody(frame));
    if (!head || !reply) {
        return Failure{NET_SDK_DATA_ERROR};
    }
    if (reply->status != kStatusSuccess) {
        return Failure{TranslateDeviceError(reply->status)};
    }
    return DvrLoginInfo{.sessionId = reply->sessionId,
                        .channelCount = reply->channelCount,
                        .secondChannelCount = reply->secondChannelCount,
                        .protocolFlag = head->mark1};
}

}  // namespace dvrlink
