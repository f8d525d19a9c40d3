/*
 * Gives a test its own Linux network, built from veth pairs with the `ip` command. RunInOwnNetwork
 * first tries a fresh namespace on a new thread; if that is refused, it runs the same test again
 * in a child process that is root in a user namespace, and only then skips or fails. Each link
 * keeps a second namespace for its devices. A socket stays in the namespace it was made in, so
 * device sockets are opened on a thread over there and then used from anywhere.
 */
#include "support/network_namespace.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <list>
#include <memory>
#include <stdexcept>

#include "support/eventually.h"

// A network namespace belongs to a thread, and is inherited by the threads and commands that it starts.
// Only threads made here ever change theirs, and `ip` runs only on those, after they have.
namespace dvrlink::test {
namespace {

// Set in the environment of the rerun, which must not start another one.
constexpr const char* kRerunMark = "DVRLINK_IN_USER_NAMESPACE";

void Check(bool succeeded, const std::string& what) {
    if (!succeeded) {
        throw std::runtime_error("cannot set up the test network: " + what);
    }
}

bool Succeeds(const std::string& command) {
    return std::system(command.c_str()) == 0;
}

void Ip(const std::string& arguments) {
    Check(Succeeds("ip " + arguments), "ip " + arguments);
}

/// The kernel starts an interface's queue some time after both ends are up, and drops packets until then.
void AwaitCarrier(const std::string& name) {
    Check(Eventually([&] { return Succeeds("ip link show " + name + " | grep -q 'state UP'"); }), name);
}

template <typename Call>
auto OnAnotherThread(Call call) {
    // The namespace that `call` enters goes with its thread, and the caller keeps its own. `get`
    // waits for the end and passes on exceptions.
    return std::async(std::launch::async, call).get();
}

class VethDeviceSocket final : public DeviceSocket {
public:
    explicit VethDeviceSocket(std::unique_ptr<UdpSocket> socket) : socket_(std::move(socket)) {}

    void SetMulticastInterface(const std::string& interfaceAddress) override {
        socket_->SetMulticastInterface(interfaceAddress);
    }
    bool SendTo(const std::string& address, uint16_t port, ByteView bytes) override {
        return socket_->SendTo(address, port, bytes);
    }
    std::optional<Datagram> Receive(Milliseconds timeout) override { return socket_->Receive(timeout); }
    void Close() override { socket_->Close(); }

private:
    const std::unique_ptr<UdpSocket> socket_;
};

class VethLink final : public NetworkLink {
public:
    explicit VethLink(size_t number) : NetworkLink("10.77." + std::to_string(number) + ".") {
        OnAnotherThread([this] {
            Check(unshare(CLONE_NEWNET) == 0, "unshare");
            // The open file keeps the namespace alive after this thread ends. `/proc/self` would
            // give the namespace of the main thread instead.
            farSide_.reset(std::fopen("/proc/thread-self/ns/net", "re"));
            Check(farSide_ != nullptr, "open the namespace");
        });
        const std::string name = "host" + std::to_string(number);
        // `ip` is another process, so the path names this process by its id. The peer can be
        // called `device` on every link because each has a namespace to itself.
        Ip("link add " + name + " type veth peer name device netns /proc/" + std::to_string(getpid()) +
           "/fd/" + std::to_string(fileno(farSide_.get())));
        Ip("address add " + HostAddress() + "/24 broadcast + dev " + name);
        // This end has to be up before the device side is set up, which waits for a carrier that
        // needs both ends.
        Ip("link set " + name + " up");
        RunOnDeviceSide([this] { SetUpDeviceSide(); });
        AwaitCarrier(name);
    }

    std::unique_ptr<DeviceSocket> OpenDeviceSocket(const std::string& address, uint16_t port) const override {
        std::unique_ptr<UdpSocket> socket;
        RunOnDeviceSide([&] { socket = std::make_unique<UdpSocket>(address, port); });
        return std::make_unique<VethDeviceSocket>(std::move(socket));
    }

private:
    void SetUpDeviceSide() const {
        for (int index = 0; index < kDeviceAddresses; ++index) {
            Ip("address add " + DeviceAddress(index) + "/24 broadcast + dev device");
        }
        Ip("link set lo up");
        Ip("link set device up");
        // Lets devices send to addresses outside their /24, such as multicast groups.
        Ip("route add default dev device");
        AwaitCarrier("device");
    }

    /// Sockets and threads that `call` makes stay there.
    void RunOnDeviceSide(const std::function<void()>& call) const {
        OnAnotherThread([&] {
            // `setns` moves only the calling thread, hence the extra thread for each call.
            Check(setns(fileno(farSide_.get()), CLONE_NEWNET) == 0, "setns");
            call();
        });
    }

    // Once this is closed and no socket is left over there, the kernel drops the namespace, and
    // the veth pair with it.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> farSide_{nullptr, std::fclose};
};

class VethNetwork final : public TestNetwork {
public:
    VethNetwork() { Ip("link set lo up"); }

    // A list keeps the references handed out earlier valid when a link is added.
    const NetworkLink& AddLink() override { return links_.emplace_back(links_.size() + 1); }
    bool HasJoined(const std::string& group) const override {
        return Succeeds("ip maddress show | grep -qwF " + group);
    }
    bool HostHearsEveryJoinedGroup() const override { return false; }

private:
    std::list<VethLink> links_;
};

/// False when this process may not make namespaces.
bool RunHere(const std::function<void(TestNetwork&)>& test) {
    return OnAnotherThread([&] {
        if (unshare(CLONE_NEWNET) != 0) {
            return false;
        }
        VethNetwork network;
        test(network);
        // Says that the test ran, not that it passed.
        return true;
    });
}

/// A process with threads cannot enter a user namespace, so a new one runs the current test again.
bool RerunInUserNamespace() {
    const std::string asRoot = "unshare --user --map-root-user --net ";
    // The trial run of `true` finds out whether user namespaces are allowed before the test
    // depends on them.
    if (std::getenv(kRerunMark) || !Succeeds(asRoot + "true 2>/dev/null")) {
        return false;
    }
    const testing::TestInfo& test = *testing::UnitTest::GetInstance()->current_test_info();
    // Resolved here, since in the command the link would lead to the program that reads it.
    const std::string program = std::filesystem::read_symlink("/proc/self/exe");
    // A failure in the child reaches this process only as an exit status, which the expectation
    // turns into a failure of this test.
    EXPECT_TRUE(Succeeds(std::string(kRerunMark) + "=1 " + asRoot + "'" + program +
                         "' --gtest_brief=1 --gtest_filter=" + test.test_suite_name() + "." + test.name()));
    return true;
}

}  // namespace

void RunInOwnNetwork(const std::function<void(TestNetwork&)>& test) {
    if (RunHere(test) || RerunInUserNamespace()) {
        return;
    }
    // A failed assertion returns at once, so the skip below is reached only when the variable is
    // not set.
    ASSERT_EQ(std::getenv("DVRLINK_REQUIRE_NAMESPACES"), nullptr) << "no network namespace can be made";
    GTEST_SKIP() << "no network namespace can be made";
}

}  // namespace dvrlink::test
