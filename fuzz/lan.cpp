// What anyone on the local network can send to a search or a set-up, and what a DDNS server can answer.

#include <algorithm>
#include <string>

#include "fuzz/support/input.h"
#include "fuzz/support/library.h"
#include "fuzz/support/require.h"
#include "sdk/lan/ddns_messages.h"

namespace dvrlink::test {
namespace {

constexpr uint16_t kPort = 1;
constexpr const char* kLocalAddress = "127.0.0.1";
constexpr uint32_t kWaitMs = 1000;
constexpr uint16_t kSearchReply = 1531;
constexpr uint16_t kNetConfigReply = 1533;

/// Several senders, whose datagrams hold whole frames, pieces of frames or rubbish.
class Neighbours {
public:
    explicit Neighbours(Input& input) : input_(input) {}

    // Sends one frame or some rubbish, in pieces. It returns false once the input is used up,
    // which also ends the loop in FuzzContinuousSearch.
    bool Speak() {
        if (input_.IsUsedUp()) {
            return false;
        }
        // The search or set-up must have opened its line by now, as the datagrams go to the first
        // one.
        const LinePtr line = Network::Instance().LinesTo(kPort).at(0);
        input_.Cut(input_.Rarely() ? input_.Literal(64) : EncodeFrame(ChooseFrame()), [&](ByteView datagram) {
            // Counted before the delivery, so that the sum is never behind what the library has
            // seen.
            sentBytes_ += datagram.size();
            // The sender is drawn for each piece, so the parts of one frame may come from
            // different addresses and must not be joined.
            Network::Instance().Deliver(line, datagram, static_cast<uint8_t>(input_.UpTo(3)));
        });
        return true;
    }

    size_t SentBytes() const { return sentBytes_; }

private:
    WireFrame ChooseFrame() {
        const bool search = !input_.Flag();
        Bytes body = search ? input_.Filled(sizeof(LanDeviceRecord)) : EncodeReply({input_.Status()});
        // The body may lose its end or grow beyond its record, while the frame around it stays
        // well-formed.
        body.resize(input_.SizeLike(body.size()));
        return {.mark2 = input_.OneOf<uint8_t>({'X', 'Z', 0}),
                .command = static_cast<uint16_t>(input_.Mostly(search ? kSearchReply : kNetConfigReply)),
                .body = std::move(body)};
    }

    Input& input_;
    size_t sentBytes_ = 0;
};

void FuzzSearch(Input& input) {
    Neighbours neighbours(input);
    const ScopedPeer peer([&] { return neighbours.Speak(); });
    // From a single byte to one byte more than four records. A buffer smaller than a record has to
    // come back with nothing filled.
    Bytes buffer(1 + input.UpTo(4 * sizeof(LanDeviceRecord)));
    const auto size = static_cast<uint32_t>(buffer.size());
    uint32_t filled = 0;
    Require(NET_SDK_SearchDevice(buffer.data(), size, &filled, kWaitMs, kLocalAddress, kPort),
            "no datagram fails a search");
    // The comparison with the sent bytes catches records that the library would make up or report
    // from too little data.
    Require(filled <= size && filled % sizeof(LanDeviceRecord) == 0 && filled <= neighbours.SentBytes(),
            "a search gives whole records, and no more than came");
}

void FuzzContinuousSearch(Input& input) {
    // Reads the whole record inside the callback, so that a record shorter than its type shows.
    const auto onDevice = [](auto* record, void*) { RequireReadable(record, sizeof(LanDeviceRecord)); };
    Require(NET_SDK_StartSearch(onDevice, nullptr, kLocalAddress, kPort), "the search starts");
    // No ScopedPeer is needed: the search goes on after StartSearch returns, so this thread can
    // send by itself.
    for (Neighbours neighbours(input); neighbours.Speak();) {
    }
    NET_SDK_StopSearch();
}

void FuzzSetUp(Input& input) {
    Neighbours neighbours(input);
    const ScopedPeer peer([&] { return neighbours.Speak(); });
    auto config = input.Record<LanNetConfig>();
    const SdkErrorCode verdict = NET_SDK_SetConfigOverNet(NET_SDK_LAN_NET_CONFIG, 0, &config, sizeof(config),
                                                          kWaitMs, kLocalAddress, kPort);
    // Any verdict but a timeout needs at least the bytes of one header, as nothing shorter can be
    // a reply.
    Require(verdict == NET_SDK_TIMEOUT || neighbours.SentBytes() >= kWireHeaderSize,
            "a verdict takes a reply");
}

// Strings elements together in any order and nesting, with opening or closing tags left out at
// times. It uses up the input, so whatever else is needed must be drawn before.
std::string ChooseDdnsText(Input& input) {
    constexpr const char* kElements[] = {"Device",    "DeviceID",   "DeviceIP",       "WebPort",
                                         "MediaPort", "MobilePort", "UPNPWebPort",    "UPNPMediaPort",
                                         "UserName",  "Password",   "UPNPMobilePort", "DeviceMessage"};
    std::string text;
    while (!input.IsUsedUp()) {
        const std::string name = input.OneOf(kElements);
        text += input.Rarely() ? "" : "<" + name + ">";
        text += input.Flag() ? ToText(input.Literal(80)) : std::to_string(input.Mostly(80));
        text += input.Flag() ? "</" + name + ">" : "";
    }
    return text;
}

size_t Occurrences(const std::string& text, const std::string& tag) {
    size_t count = 0;
    // Going on one character after each match finds every occurrence, and the search ends by
    // itself at the end of the text.
    for (size_t at = text.find(tag); at != std::string::npos; at = text.find(tag, at + 1)) {
        ++count;
    }
    return count;
}

template <size_t Size>
bool IsTerminated(const char (&field)[Size]) {
    // A zero in the last byte is enough: reading the text as a string can't then run past the
    // field.
    return field[Size - 1] == 0;
}

void FuzzDdns(Input& input) {
    const Bytes header = input.Rarely() ? input.Literal(16) : Words({0, 0, 0, input.Mostly(1)});
    // Drawn ahead of the text, which leaves no input behind.
    const size_t cut = input.Any<uint16_t>();
    const std::string text = ChooseDdnsText(input);
    const Bytes reply = Concat({header, ToBytes(text)});

    // A refused reply counts as one without devices, so the checks below hold for it too.
    const auto devices = ParseDdnsReply(reply).value_or(std::vector<DdnsDeviceRecord>());
    Require(devices.size() <= Occurrences(ToText(reply), "<Device>"), "each record has its element");
    for (const DdnsDeviceRecord& device : devices) {
        Require(IsTerminated(device.DeviceID) && IsTerminated(device.DeviceIP) &&
                    IsTerminated(device.UserName) && IsTerminated(device.Password),
                "a record's texts are terminated");
    }
    // The remainder includes the full length: for a reply of 100 bytes, a cut of 100 keeps all of
    // it and 101 keeps nothing.
    const Bytes beginning = ReadBytes(reply, 0, cut % (reply.size() + 1));
    const auto early = ParseDdnsReply(beginning).value_or(std::vector<DdnsDeviceRecord>());
    // A reader may stop receiving as soon as a reply is called complete. A beginning that passes
    // for complete must therefore already give the same records, byte for byte, as the whole.
    Require(!IsDdnsReplyComplete(beginning) ||
                std::ranges::equal(early, devices, {}, RecordBytes<DdnsDeviceRecord>,
                                   RecordBytes<DdnsDeviceRecord>),
            "more bytes change nothing once a reply is complete");
}

}  // namespace
}  // namespace dvrlink::test

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace dvrlink::test;
    StartLibrary();
    Input input(data, size);
    input.OneOf({FuzzSearch, FuzzContinuousSearch, FuzzSetUp, FuzzDdns})(input);
    // The next input starts without the lines and datagrams of this one.
    Network::Instance().Forget(kPort);
    return 0;
}
