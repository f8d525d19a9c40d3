#pragma once

#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

namespace dvrlink::test {

/// One network adapter of the host, and the network of devices at the other end of its cable. The n-th link
/// of a test, counted from 1, is 10.77.n.0/24.
class NetworkLink {
public:
    virtual ~NetworkLink() = default;

    std::string HostAddress() const { return prefix_ + "1"; }
    /// The far side has kDeviceAddresses of them. A socket that is bound to none sends from the first.
    std::string DeviceAddress(int index = 0) const { return prefix_ + std::to_string(2 + index); }

    /// Calls `make` on the far side and returns its result. Sockets and threads that it makes stay there:
    /// `link.OnDeviceSide([] { return std::make_unique<UdpSocket>("0.0.0.0", 34569); })`.
    template <typename Make>
    std::invoke_result_t<Make> OnDeviceSide(Make make) const {
        std::optional<std::invoke_result_t<Make>> result;
        RunOnDeviceSide([&] { result.emplace(make()); });
        return std::move(*result);
    }

    static constexpr int kDeviceAddresses = 3;

protected:
    explicit NetworkLink(std::string prefix) : prefix_(std::move(prefix)) {}

private:
    virtual void RunOnDeviceSide(const std::function<void()>& call) const = 0;

    std::string prefix_;
};

/// The network of a test's own. It starts with loopback alone and never has a default route.
class TestNetwork {
public:
    virtual ~TestNetwork() = default;

    /// The link is up when this returns, and lives as long as the network.
    virtual const NetworkLink& AddLink() = 0;
    /// Whether a socket on the host's side has joined this multicast group.
    virtual bool HasJoined(const std::string& group) const = 0;
};

/// Runs `test` in a network namespace of its own, where broadcasts and multicasts reach no real network.
/// It must be the whole body of its TEST and initialise the library itself: it runs on another thread, and
/// for an ordinary user in another process.
///
/// Where the system has no namespaces to give, the test is skipped; if DVRLINK_REQUIRE_NAMESPACES is set
/// in the environment of a Linux run, it fails instead.
void RunInOwnNetwork(const std::function<void(TestNetwork&)>& test);

}  // namespace dvrlink::test
