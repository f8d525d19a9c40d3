#pragma once

#include <condition_variable>
#include <functional>
#include <list>
#include <map>
#include <mutex>
#include <thread>
#include <tuple>
#include <vector>

#include "simulator/device_options.h"
#include "simulator/link.h"
#include "simulator/recording.h"
#include "simulator/request.h"

namespace dvrlink::test {

/// A recorder on real sockets, for any number of clients. Left alone it accepts every login, grants every
/// request and serves its recordings and its live clip (see `AnswerByDefault`).
///
///     SimulatedDevice device({.legacy = true});
///     device.Refuse(1040, 202);
///     ... call the library ...
///     EXPECT_EQ(device.WaitFor(1040).Payload(), expected);
///     device.LiveLink(2)->Send({.camera = 2, .command = 1412, .body = video});
///
/// Each connection has a thread that records its frames and runs their handlers, one at a time. Any thread
/// may enter; `mutex_` guards all state and is never held in a handler. A wait that is not met within
/// `kPatience` throws, which fails the test.
class SimulatedDevice {
public:
    using Handler = std::function<void(const Request&)>;
    using Filter = std::function<bool(const Request&)>;

    /// Sessions are numbered from here, in the order of the logins.
    static constexpr uint32_t kFirstSession = 0x51A70001;
    static constexpr uint32_t kLatestSession = 0;

    explicit SimulatedDevice(DeviceOptions options = {});
    ~SimulatedDevice();

    const DeviceOptions& Options() const { return options_; }
    const char* Address() const { return options_.address.c_str(); }
    uint16_t Port() const { return listener_.Port(); }

    // What it holds.

    /// Searches list recordings in the order in which they were added.
    void AddRecording(Recording recording);
    /// Every live view started from now on receives `stream` over and over; 0 is as fast as it is read.
    void SetLiveClip(Bytes stream, size_t bytesPerSecond);

    // How it answers a command. Each of the first five replaces the command's handler.

    void On(uint16_t command, Handler handler);
    /// Replies with success, this payload and this value word.
    void Answer(uint16_t command, Bytes payload, uint32_t value = 0);
    /// Replies with this status and nothing else; a login too.
    void Refuse(uint16_t command, uint32_t status);
    void Ignore(uint16_t command);
    /// Closes the connection on which the command comes.
    void HangUp(uint16_t command);
    /// Sends the command's replies in pieces.
    void Fragment(uint16_t command, size_t pieceSize);
    /// Sets the command's requests aside, while others go on.
    void Hold(uint16_t command);
    /// Ends the hold, and handles what was set aside on the caller's thread.
    void Release(uint16_t command);
    /// Undoes all of the above, and forgets what was set aside.
    void Restore(uint16_t command);

    /// What happens to a request that has no handler; a handler may call it too.
    ///  - Login and device information follow the options.
    ///  - File searches (1440 in pages of 64, 1446) list the recordings that match camera and time range.
    ///  - A playback or download gets the recording of that name, else those in its time range joined, then
    ///  the
    ///    end frame. When there is none it is granted and gets nothing, so that a test can send its own
    ///    frames.
    ///  - Streams obey stop, pause and resume, and a playback obeys a seek.
    ///  - File pieces are acknowledged, and their end frame is answered with "done" (515).
    ///  - Talk audio gets no answer; anything else gets a reply head with success.
    void AnswerByDefault(const Request& request);

    // What it received. A request is recorded, and its handler chosen, before it is handled.

    std::vector<Request> Requests(const Filter& filter = {}) const;
    std::vector<Request> Requests(uint16_t command) const;
    size_t Count(uint16_t command) const { return Requests(command).size(); }
    /// Waits for the `index`th such request, counted from 0.
    Request WaitFor(const Filter& filter, size_t index = 0) const;
    Request WaitFor(uint16_t command, size_t index = 0) const;
    void ClearRequests();

    // Its connections. Each call waits for the login or bind, and returns the newest connection, open or not.

    LinkPtr CommandLink(uint32_t session = kLatestSession) const;
    LinkPtr LiveLink(uint32_t camera, uint32_t session = kLatestSession) const;
    LinkPtr FaceLink(uint32_t session = kLatestSession) const;
    LinkPtr PlaybackLink(uint32_t session = kLatestSession) const;
    LinkPtr TalkLink(uint32_t session = kLatestSession) const;

    size_t AcceptedConnections() const;
    size_t OpenConnections() const;
    void CloseConnections();
    /// Connects are refused from now on.
    void StopListening();

private:
    enum class Role { kCommand, kLive, kFace, kPlayback, kTalk };
    using LinkKey = std::tuple<uint32_t /*session*/, Role, uint32_t /*camera*/>;
    using Task = std::function<void()>;
    using RecordingPtr = std::shared_ptr<const Recording>;

    struct Rule {
        std::shared_ptr<const Handler> handler;  // shared, so that it keeps its state between calls
        size_t pieceSize = 0;
        bool holding = false;
        std::vector<Request> held;
    };

    struct Client {
        LinkPtr link;
        std::atomic<bool> finished = false;
        std::jthread thread;
    };

    void AcceptClient();
    void Serve(const LinkPtr& link);
    /// Files and records a request; returns its handling, or nothing when it is set aside.
    Task Admit(Request request);
    /// These two are called with `mutex_` held.
    Task HandlingOf(Request request);
    void FileLink(const Request& request);
    Request AwaitRequest(const Filter& filter, size_t index, const std::string& what) const;
    LinkPtr AwaitLink(uint32_t session, Role role, uint32_t camera = 0) const;
    LinkPtr FindLink(uint32_t session, Role role, uint32_t camera = 0) const;

    // In default_answers.cpp.
    void AnswerLogin(const Request& request, uint32_t status) const;
    void AnswerSearch(const Request& request) const;
    void SteerLive(const Request& request) const;
    void SteerPlayback(const Request& request) const;
    std::vector<RecordingPtr> FindRecordings(uint32_t camera, DeviceTime from, DeviceTime to) const;
    RecordingPtr RequestedRecording(const Request& request) const;

    const DeviceOptions options_;
    TcpListener listener_;
    mutable std::mutex mutex_;
    mutable std::condition_variable received_;
    std::map<uint16_t, Rule> rules_;
    std::vector<Request> requests_;
    std::map<LinkKey, LinkPtr> links_;
    std::vector<RecordingPtr> recordings_;
    Stream liveClip_;
    uint32_t latestSession_ = kFirstSession - 1;
    size_t accepted_ = 0;
    std::list<Client> clients_;
    std::jthread acceptor_;
};

}  // namespace dvrlink::test
