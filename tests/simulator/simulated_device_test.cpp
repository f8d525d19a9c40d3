/*
 * Talks to the simulated device over bare TCP and compares its answers with frames written out by
 * hand. BareClient wraps a payload into a frame and takes replies off its connection strictly in
 * order, so a reply left unread would be taken for the next answer. Tests with a stream use two
 * clients, one for commands and one for the data they set off.
 */
#include "simulator/simulated_device.h"

#include <gmock/gmock.h>

namespace dvrlink::test {
namespace {

constexpr uint32_t kSession = SimulatedDevice::kFirstSession;

/// Talks to the device without the library.
class BareClient {
public:
    explicit BareClient(const SimulatedDevice& device)
        : connection_(TcpConnection::Connect(device.Address(), device.Port())) {}

    void Send(uint16_t command, ByteView payload = {}) {
        // The session goes out twice, in the header and as the first of three words before the
        // payload, so an empty payload still makes a body of 12 bytes.
        connection_->Send(EncodeFrame({.session = kSession,
                                       .requestId = 7,
                                       .command = command,
                                       .body = Concat({Words({kSession, 0, 0}), payload})}));
    }

    WireFrame Receive() {
        const Bytes header = connection_->Receive(20);
        return DecodeFrame(Concat({header, connection_->Receive(ReadU32(header, 16))}));
    }

    WireFrame Ask(uint16_t command, ByteView payload = {}) {
        Send(command, payload);
        return Receive();
    }

    Bytes ReceiveToEndFrame() {
        ByteWriter stream;
        // The end frame is consumed but its body is left out, so the next call starts with the
        // following run.
        for (WireFrame frame = Receive(); frame.endFlag == 0; frame = Receive()) {
            stream.Raw(frame.body);
        }
        return stream.Take();
    }

private:
    std::unique_ptr<TcpConnection> connection_;
};

TEST(SimulatedDeviceTest, HeldRequestIsAnsweredAfterLaterOnes) {
    SimulatedDevice device;
    device.Hold(1562);
    device.Fragment(1562, 3);
    BareClient client(device);

    client.Send(1562);
    // Receive takes whatever comes next, so an early answer to 1562 would fail here.
    EXPECT_EQ(client.Ask(1040), (WireFrame{.requestId = 7, .command = 1041, .body = Words({0, 100, 0, 0})}));
    device.Refuse(1562, 202);
    device.Release(1562);
    EXPECT_EQ(client.Receive(), (WireFrame{.requestId = 8, .command = 1563, .body = Words({0, 202, 0, 0})}));
}

TEST(SimulatedDeviceTest, PlaybackEndsAndSeeksBack) {
    const Recording recording{.name = "a",
                              .start = MakeTime(2024, 2, 29, 23, 59, 0),
                              .end = MakeTime(2024, 3, 1, 0, 1, 0),
                              .data = PatternBytes(100000)};
    const auto playback = [](uint32_t operation, DeviceTime start) {
        return ByteWriter().U32(operation).U32(0).Text("a", 108).Raw(EncodeTime(start)).PadTo(188).Take();
    };
    SimulatedDevice device;
    device.AddRecording(recording);
    BareClient commands(device);
    BareClient stream(device);
    EXPECT_EQ(commands.Ask(1000).body, Words({4, 0, 100, 0, kSession, 0}));
    stream.Ask(1424);

    commands.Ask(1420, playback(0, recording.start));
    EXPECT_EQ(stream.ReceiveToEndFrame(), recording.data);
    // The recording lasts 120 s, and this time is 90 s into it: 100000 * 90 / 120 = 75000.
    commands.Ask(1420, playback(4, MakeTime(2024, 3, 1, 0, 0, 30)));
    EXPECT_EQ(stream.ReceiveToEndFrame(), ReadBytes(recording.data, 75000));
}

TEST(SimulatedDeviceTest, GoesAwayWhileAClientDoesNotRead) {
    auto device = std::make_unique<SimulatedDevice>();
    device->SetLiveClip(PatternBytes(10000), 0);
    BareClient commands(*device);
    BareClient live(*device);
    commands.Ask(1000);
    live.Ask(1413, Words({2, 0, 0, 0, 0}));
    commands.Ask(1410, Words({0, 0, 0, 0, 0}));
    // One frame proves that the live stream runs; after it nobody reads, and the device has to go
    // regardless.
    EXPECT_EQ(live.Receive().command, 1412);

    const LinkPtr link = device->LiveLink(0);
    device.reset();
    EXPECT_FALSE(link->Send({.command = 1412}));
}

}  // namespace
}  // namespace dvrlink::test
