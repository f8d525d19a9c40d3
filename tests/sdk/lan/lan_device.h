#pragma once

#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "simulator/wire_frame.h"
#include "support/collector.h"
#include "support/network_namespace.h"
#include "support/sockets.h"

namespace dvrlink::test {

constexpr uint16_t kLanPort = 34569;

/// A device at the far end of a link, which answers every request of the host by broadcast.
///
/// `answers_` and `requests_` guard themselves; the device's own thread and the test's enter.
class LanDevice {
public:
    explicit LanDevice(const NetworkLink& link, std::vector<WireFrame> answers = {}, uint16_t port = kLanPort)
        : socket_(link.OpenDeviceSocket("0.0.0.0", port)) {
        AnswerWith(std::move(answers));
        thread_ = std::jthread([this, host = link.HostAddress()](const std::stop_token& stop) {
            while (!stop.stop_requested()) {
                const auto request = socket_->Receive();
                if (request && request->sender.address == host) {
                    Answer(*request);
                }
            }
        });
    }
    ~LanDevice() {
        thread_.request_stop();
        socket_->Close();
    }

    void AnswerWith(std::vector<WireFrame> answers) { answers_.Add(std::move(answers)); }
    /// The requests so far, each noted once it has been answered.
    const Collector<Bytes>& Requests() const { return requests_; }

private:
    void Answer(const Datagram& request) {
        const auto answers = answers_.Items();
        for (const WireFrame& answer : answers.back()) {
            socket_->SendTo("255.255.255.255", request.sender.port, EncodeFrame(answer));
        }
        requests_.Add(request.bytes);
    }

    const std::unique_ptr<DeviceSocket> socket_;
    Collector<std::vector<WireFrame>> answers_;
    Collector<Bytes> requests_;
    std::jthread thread_;
};

inline Bytes SearchRequest(uint8_t mark = 'X') {
    return {0xFF, 0, 0, mark, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFA, 0x05, 0, 0, 0, 0};
}

inline Bytes DeviceRecord(uint32_t number) {
    return PatternBytes(312, number);
}

inline WireFrame SearchAnswer(Bytes body, uint8_t mark = 'X') {
    return {.mark2 = mark, .command = 1531, .body = std::move(body)};
}

/// A SearchDeviceCallBack whose user pointer is a Collector<Bytes>.
inline void CollectRecord(const uint8_t* record, void* user) {
    static_cast<Collector<Bytes>*>(user)->Add(ToBytes(record, 312));
}

}  // namespace dvrlink::test
