/*
 * Runs a test against device sockets that live outside the Wine session, by turning opens, sends
 * and closes into messages over TCP. Links are made on demand, each with one connection that its
 * sockets share. A caller sends a request and blocks until its answer comes, while a reader thread
 * sorts what arrives into that answer or the inbox of the socket it is numbered for. When the
 * connection ends, waiting requests fail and the inboxes close.
 */
#include "support/network_namespace.h"

#include <gtest/gtest.h>
#include <winsock2.h>
#include <ws2tcpip.h>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "support/eventually.h"
#include "support/windows/session_turn.h"
#include "support/wine/far_side_protocol.h"

// scripts/with-wine puts the whole Wine session into a network namespace with DVRLINK_WINE_LINKS adapters,
// each with the namespace of its devices behind it, where far_side makes their sockets.
namespace dvrlink::test {
namespace {

using far_side::Kind;
using far_side::Message;

std::unique_ptr<TcpConnection> ConnectTo(const std::string& address) {
    std::unique_ptr<TcpConnection> connection;
    const auto connected = [&] {
        return (connection = TcpConnection::Connect(address, far_side::kPort)) != nullptr;
    };
    // It may still be starting.
    if (!Eventually(connected)) {
        throw std::runtime_error("cannot reach far_side at " + address);
    }
    return connection;
}

/// What a socket on the far side has received. Any thread may enter.
class Inbox {
public:
    void Add(Datagram datagram) {
        const std::lock_guard lock(mutex_);
        datagrams_.push_back(std::move(datagram));
        changed_.notify_all();
    }

    void Close() {
        const std::lock_guard lock(mutex_);
        closed_ = true;
        changed_.notify_all();
    }

    // Closing wins over waiting data: after Close even datagrams still queued are not handed out.
    // A timeout gives the same empty result.
    std::optional<Datagram> Take(Milliseconds timeout) {
        std::unique_lock lock(mutex_);
        if (!changed_.wait_for(lock, timeout, [this] { return closed_ || !datagrams_.empty(); }) || closed_) {
            return std::nullopt;
        }
        Datagram datagram = std::move(datagrams_.front());
        datagrams_.pop_front();
        return datagram;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Datagram> datagrams_;
    bool closed_ = false;
};

/// The connection to far_side behind one link. Requests go one at a time (`requesting_`); `mutex_` guards the
/// rest, which the reader thread fills in.
class FarSide {
public:
    explicit FarSide(const std::string& address) : connection_(ConnectTo(address)) {
        reader_ = std::jthread([this] { Read(); });
    }
    ~FarSide() {
        // The reader blocks in ReceiveMessage with a timeout of a year, so without closing first
        // the join would hang.
        connection_->Close();
        reader_.join();
    }
    FarSide(const FarSide&) = delete;
    FarSide& operator=(const FarSide&) = delete;

    /// The number of the new socket, and what it receives.
    std::pair<uint32_t, std::shared_ptr<Inbox>> Open(const std::string& address, uint16_t port) {
        auto inbox = std::make_shared<Inbox>();
        uint32_t number = 0;
        {
            // The inbox is registered before the request goes out, since the far side may forward
            // a first datagram ahead of its Done, and the reader drops datagrams whose number it
            // does not know.
            const std::lock_guard lock(mutex_);
            number = ++lastNumber_;
            inboxes_[number] = inbox;
        }
        const Bytes body = ByteWriter().U16(port).Raw(ToBytes(address)).Take();
        Check(Request({Kind::Open, number, body}), "open " + address);
        return {number, inbox};
    }

    /// What went wrong; nothing when it succeeded.
    std::optional<std::string> Request(const Message& request) {
        // Answers are not matched by socket number, so this lock is held until the answer is in;
        // with two requests in flight, one could take the other's.
        const std::lock_guard turn(requesting_);
        std::unique_lock lock(mutex_);
        // A leftover answer would end the wait below at once.
        answer_.reset();
        // The reader must go on while the request is sent, or neither side might get to read.
        lock.unlock();
        const bool sent = connection_->Send(far_side::EncodeMessage(request));
        lock.lock();
        // An answer that came before the lock was retaken still counts, because the condition is
        // checked before sleeping. After a failed send there is no waiting, as no answer may ever
        // come.
        answered_.wait(lock, [&] { return !sent || answer_ || ended_; });
        if (!answer_) {
            return "the connection has ended";
        }
        // For the body 0, 'n', 'o' this returns "no"; a first byte of 1 returns nothing, which
        // means success.
        return answer_->body.at(0) == 1 ? std::nullopt : std::optional(ToText(ReadBytes(answer_->body, 1)));
    }

    /// Throws what went wrong.
    static void Check(const std::optional<std::string>& failure, const std::string& what) {
        if (failure) {
            throw std::runtime_error("far_side cannot " + what + ": " + *failure);
        }
    }

private:
    void Read() {
        while (std::optional<Message> message = far_side::ReceiveMessage(*connection_)) {
            const std::lock_guard lock(mutex_);
            if (message->kind == Kind::Done) {
                answer_ = std::move(message);
                answered_.notify_all();
            } else if (const auto found = inboxes_.find(message->socket); found != inboxes_.end()) {
                auto [sender, bytes] = far_side::DecodeAddress(message->body);
                found->second->Add({std::move(bytes), std::move(sender)});
            }
        }
        const std::lock_guard lock(mutex_);
        // Stays set, so a later request, which has reset answer_, returns a failure instead of
        // waiting for a reader that is gone.
        ended_ = true;
        answered_.notify_all();
        for (const auto& [number, inbox] : inboxes_) {
            inbox->Close();
        }
    }

    const std::unique_ptr<TcpConnection> connection_;
    std::mutex requesting_;
    std::mutex mutex_;
    std::condition_variable answered_;
    std::optional<Message> answer_;
    bool ended_ = false;
    uint32_t lastNumber_ = 0;
    std::map<uint32_t, std::shared_ptr<Inbox>> inboxes_;
    std::jthread reader_;
};

class FarDeviceSocket final : public DeviceSocket {
public:
    FarDeviceSocket(std::shared_ptr<FarSide> farSide, const std::string& address, uint16_t port)
        : farSide_(std::move(farSide)) {
        // If opening fails this throws, the destructor does not run, and no Close is requested for
        // a socket that was never opened.
        std::tie(number_, inbox_) = farSide_->Open(address, port);
    }
    ~FarDeviceSocket() override { Close(); }

    void SetMulticastInterface(const std::string& interfaceAddress) override {
        FarSide::Check(farSide_->Request({Kind::SetMulticastInterface, number_, ToBytes(interfaceAddress)}),
                       "send to groups from " + interfaceAddress);
    }
    bool SendTo(const std::string& address, uint16_t port, ByteView bytes) override {
        const Bytes body = Concat({far_side::EncodeAddress({address, port}), bytes});
        return !farSide_->Request({Kind::SendTo, number_, body});
    }
    std::optional<Datagram> Receive(Milliseconds timeout) override { return inbox_->Take(timeout); }
    void Close() override {
        // Runs once for explicit calls and the destructor together. The inbox closes first, so a
        // Receive in another thread returns without waiting for the far side. The request's
        // failure is ignored, as the connection may have ended already.
        std::call_once(closed_, [this] {
            inbox_->Close();
            farSide_->Request({Kind::Close, number_});
        });
    }

private:
    // Shared with the link, so the connection outlasts a link destroyed before its sockets.
    const std::shared_ptr<FarSide> farSide_;
    uint32_t number_ = 0;
    std::shared_ptr<Inbox> inbox_;
    std::once_flag closed_;
};

class WineLink final : public NetworkLink {
public:
    explicit WineLink(int number)
        : NetworkLink("10.77." + std::to_string(number) + "."),
          farSide_(std::make_shared<FarSide>(DeviceAddress())) {}

    std::unique_ptr<DeviceSocket> OpenDeviceSocket(const std::string& address, uint16_t port) const override {
        return std::make_unique<FarDeviceSocket>(farSide_, address, port);
    }

private:
    const std::shared_ptr<FarSide> farSide_;
};

class WineNetwork final : public TestNetwork {
public:
    explicit WineNetwork(int links) : links_(links) {}

    // Links are numbered from 1 in the order they are added, so the first gets the prefix 10.77.1.
    // and so on. Each is held by pointer, so references returned earlier stay valid when the
    // vector grows.
    const NetworkLink& AddLink() override {
        if (static_cast<int>(made_.size()) == links_) {
            throw std::runtime_error("the session has only " + std::to_string(links_) + " links");
        }
        return *made_.emplace_back(std::make_unique<WineLink>(static_cast<int>(made_.size()) + 1));
    }

    /// Linux lists the groups of each interface of the session's namespace, as hexadecimal numbers whose
    /// lowest byte comes first in the address. Wine's drive Z: is the root of the Linux file system.
    bool HasJoined(const std::string& group) const override {
        in_addr address{};
        if (inet_pton(AF_INET, group.c_str(), &address) != 1) {
            throw std::runtime_error("not a group: " + group);
        }
        char number[9];
        std::snprintf(number, sizeof number, "%08lX", static_cast<unsigned long>(address.s_addr));
        std::ifstream groups("Z:\\proc\\self\\net\\igmp");
        for (std::string word; groups >> word;) {
            if (word == number) {
                return true;
            }
        }
        return false;
    }

    bool HostHearsEveryJoinedGroup() const override { return true; }

private:
    const int links_;
    std::vector<std::unique_ptr<WineLink>> made_;
};

}  // namespace

void RunInOwnNetwork(const std::function<void(TestNetwork&)>& test) {
    const char* links = std::getenv("DVRLINK_WINE_LINKS");
    if (!links) {
        ASSERT_EQ(std::getenv("DVRLINK_REQUIRE_NAMESPACES"), nullptr) << "no network of scripts/with-wine";
        GTEST_SKIP() << "needs the network of scripts/with-wine";
    }
    // Declared before the network so that it is destroyed after it: the network is gone before
    // another process gets its turn.
    const SessionTurn turn(L"dvrlink-test-network");
    WineNetwork network(std::atoi(links));
    test(network);
}

}  // namespace dvrlink::test
