/*
 * Accepts connections on one thread and gives each a thread of its own, which reads frames, passes
 * them through `Admit` and runs the task that comes back. `Admit` files the link, records the
 * request and picks the handling in one step under `mutex_`, then wakes the calls that wait on
 * `received_`. Tasks run after the lock is released, so handlers may call the device again. A
 * login or bind frame is what makes a link available by session, role and camera.
 */
#include "simulator/simulated_device.h"

#include <algorithm>
#include <iostream>
#include <stdexcept>
#include <utility>

#include "simulator/protocol.h"

namespace dvrlink::test {
namespace {

using namespace protocol;

SimulatedDevice::Filter IsCommand(uint16_t command) {
    return [command](const Request& request) { return request.command == command; };
}

}  // namespace

// The acceptor thread starts during construction. `acceptor_` is declared last, so all the members
// that the thread uses exist by then.
SimulatedDevice::SimulatedDevice(DeviceOptions options)
    : options_(std::move(options)),
      listener_(options_.address, options_.port),
      acceptor_([this](const std::stop_token& stop) {
          while (!stop.stop_requested()) {
              AcceptClient();
          }
      }) {}

// The order matters: once the acceptor has ended no client can be added, and closing the links
// ends their reads. `clear` then joins the threads without holding `mutex_`, which a thread may
// still need to finish its last request.
SimulatedDevice::~SimulatedDevice() {
    StopListening();
    CloseConnections();
    clients_.clear();
}

void SimulatedDevice::AddRecording(Recording recording) {
    const std::lock_guard lock(mutex_);
    recordings_.push_back(std::make_shared<Recording>(std::move(recording)));
}

void SimulatedDevice::SetLiveClip(Bytes stream, size_t bytesPerSecond) {
    const std::lock_guard lock(mutex_);
    liveClip_ = {.command = kLiveData,
                 .data = std::make_shared<Bytes>(std::move(stream)),
                 .frameSize = options_.streamFrameSize,
                 .bytesPerSecond = bytesPerSecond,
                 .loops = true};
}

// Only the handler changes; a piece size or a hold set for the command stays.
void SimulatedDevice::On(uint16_t command, Handler handler) {
    const std::lock_guard lock(mutex_);
    rules_[command].handler = std::make_shared<Handler>(std::move(handler));
}

void SimulatedDevice::Answer(uint16_t command, Bytes payload, uint32_t value) {
    On(command, [payload = std::move(payload), value](const Request& request) {
        request.Reply(payload, kWireSuccess, value);
    });
}

void SimulatedDevice::Refuse(uint16_t command, uint32_t status) {
    On(command, [this, status](const Request& request) {
        if (request.command == kLogin) {
            AnswerLogin(request, status);
        } else {
            request.ReplyStatus(status);
        }
    });
}

void SimulatedDevice::Ignore(uint16_t command) {
    On(command, [](const Request&) {});
}

void SimulatedDevice::HangUp(uint16_t command) {
    On(command, [](const Request& request) { request.link->Close(); });
}

void SimulatedDevice::Fragment(uint16_t command, size_t pieceSize) {
    const std::lock_guard lock(mutex_);
    rules_[command].pieceSize = pieceSize;
}

void SimulatedDevice::Hold(uint16_t command) {
    const std::lock_guard lock(mutex_);
    rules_[command].holding = true;
}

void SimulatedDevice::Release(uint16_t command) {
    std::vector<Task> held;
    {
        const std::lock_guard lock(mutex_);
        rules_[command].holding = false;
        // Handlings are built here, so held requests get the handler in force at the release, not
        // the one from their arrival.
        for (Request& request : std::exchange(rules_[command].held, {})) {
            held.push_back(HandlingOf(std::move(request)));
        }
    }
    // Run without the lock, since a handler may call back into the device and `mutex_` is not
    // recursive. A request that arrives meanwhile can be handled on its connection's thread before
    // these are done.
    for (const Task& task : held) {
        task();
    }
}

void SimulatedDevice::Restore(uint16_t command) {
    const std::lock_guard lock(mutex_);
    rules_.erase(command);
}

std::vector<Request> SimulatedDevice::Requests(const Filter& filter) const {
    const std::lock_guard lock(mutex_);
    std::vector<Request> found;
    // An empty filter takes all requests. A filter runs with `mutex_` held, so it must not call
    // the device.
    std::ranges::copy_if(requests_, std::back_inserter(found),
                         [&](const Request& request) { return !filter || filter(request); });
    return found;
}

std::vector<Request> SimulatedDevice::Requests(uint16_t command) const {
    return Requests(IsCommand(command));
}

Request SimulatedDevice::WaitFor(const Filter& filter, size_t index) const {
    return AwaitRequest(filter, index, "that matches");
}

Request SimulatedDevice::WaitFor(uint16_t command, size_t index) const {
    return AwaitRequest(IsCommand(command), index, std::to_string(command));
}

void SimulatedDevice::ClearRequests() {
    const std::lock_guard lock(mutex_);
    requests_.clear();
}

LinkPtr SimulatedDevice::CommandLink(uint32_t session) const {
    return AwaitLink(session, Role::kCommand);
}

LinkPtr SimulatedDevice::LiveLink(uint32_t camera, uint32_t session) const {
    return AwaitLink(session, Role::kLive, camera);
}

LinkPtr SimulatedDevice::FaceLink(uint32_t session) const {
    return AwaitLink(session, Role::kFace);
}

LinkPtr SimulatedDevice::PlaybackLink(uint32_t session) const {
    return AwaitLink(session, Role::kPlayback);
}

LinkPtr SimulatedDevice::TalkLink(uint32_t session) const {
    return AwaitLink(session, Role::kTalk);
}

size_t SimulatedDevice::AcceptedConnections() const {
    const std::lock_guard lock(mutex_);
    return accepted_;
}

size_t SimulatedDevice::OpenConnections() const {
    const std::lock_guard lock(mutex_);
    return std::ranges::count_if(clients_, [](const Client& client) { return client.link->IsOpen(); });
}

void SimulatedDevice::CloseConnections() {
    const std::lock_guard lock(mutex_);
    for (const Client& client : clients_) {
        client.link->Close();
    }
}

// The stop is requested before the listener closes, so that the loop ends when `Accept` returns
// instead of calling it again. Assigning an empty `jthread` joins the old one.
void SimulatedDevice::StopListening() {
    acceptor_.request_stop();
    listener_.Close();
    acceptor_ = {};
}

void SimulatedDevice::AcceptClient() {
    auto connection = listener_.Accept();
    if (!connection) {
        return;
    }
    const std::lock_guard lock(mutex_);
    ++accepted_;
    // Removing a client joins its thread while `mutex_` is held. This cannot deadlock, because
    // setting `finished` is the last thing the thread does and it takes no lock afterwards.
    clients_.remove_if([](const Client& client) { return client.finished.load(); });
    // The thread keeps a reference to its client, which stays valid because list elements do not
    // move when others come or go. The link is set before the thread that reads it starts.
    Client& client = clients_.emplace_back();
    client.link = std::make_shared<Link>(std::move(connection));
    client.thread = std::jthread([this, &client] {
        Serve(client.link);
        client.finished = true;
    });
}

void SimulatedDevice::Serve(const LinkPtr& link) {
    try {
        while (auto raw = link->ReceiveFrame()) {
            // The braces evaluate from left to right, so the frame is decoded before its bytes are
            // moved. An empty task means that the request was set aside.
            if (const Task task = Admit({DecodeFrame(*raw), std::move(*raw), link})) {
                task();
            }
        }
    } catch (const std::exception& error) {
        std::cerr << "The simulated device hangs up: " << error.what() << '\n';
    }
    // A wait gives up after `kPatience`, so it is repeated until the link has closed.
    while (options_.ignoresTheHostsEnd && !link->WaitClosed()) {
    }
    link->Close();
}

// All of this happens under one lock, so whoever sees the request in `WaitFor` also finds its link
// filed and its handler already chosen.
SimulatedDevice::Task SimulatedDevice::Admit(Request request) {
    const std::lock_guard lock(mutex_);
    Rule& rule = rules_[request.command];
    request.pieceSize = rule.pieceSize;
    // Filing sets the link's session before the handler runs, so the reply to a login already
    // carries the new number.
    FileLink(request);
    // With recording off, waits for a request run out and throw, while waits for a link still
    // work.
    if (options_.recordRequests) {
        requests_.push_back(request);
    }
    received_.notify_all();
    if (rule.holding) {
        rule.held.push_back(std::move(request));
        return {};
    }
    return HandlingOf(std::move(request));
}

// The task shares ownership of the handler, so a later `On` or `Restore` neither changes nor
// destroys what it is about to run.
SimulatedDevice::Task SimulatedDevice::HandlingOf(Request request) {
    const auto handler = rules_[request.command].handler;
    return [this, handler, request = std::move(request)] {
        handler ? (*handler)(request) : AnswerByDefault(request);
    };
}

void SimulatedDevice::FileLink(const Request& request) {
    const auto file = [&](uint32_t session, Role role, uint32_t camera = 0) {
        request.link->SetSession(session);
        // A second bind with the same key replaces the first, which leaves the newest link.
        links_[{session, role, camera}] = request.link;
    };
    switch (request.command) {
    case kLogin:
        // The counter starts one below `kFirstSession`, so the first login gets exactly that
        // number. A refused login uses up a number too, as filing comes before the answer.
        return file(++latestSession_, Role::kCommand);
    case kLiveBind:
        return request.Word(kLiveStreamKindWord) == kFaceStreamKind
                   ? file(request.session, Role::kFace)
                   : file(request.session, Role::kLive, request.SubCamera());
    case kPlaybackBind:
        return file(request.session, Role::kPlayback);
    case kTalkBind:
        return file(request.session, Role::kTalk);
    }
}

Request SimulatedDevice::AwaitRequest(const Filter& filter, size_t index, const std::string& what) const {
    std::unique_lock lock(mutex_);
    auto found = requests_.end();
    const bool came = received_.wait_for(lock, kPatience, [&] {
        // Each wake-up searches again from the start, so the count restarts as well. Only matches
        // raise it: with matches at positions 0 and 3, index 1 finds position 3.
        size_t seen = 0;
        found = std::ranges::find_if(
            requests_, [&](const Request& request) { return filter(request) && seen++ == index; });
        return found != requests_.end();
    });
    if (!came) {
        throw std::runtime_error("the device got no request " + what + " with index " +
                                 std::to_string(index));
    }
    // Copied while the lock is still held, since the iterator would not survive a new request or
    // `ClearRequests`.
    return *found;
}

LinkPtr SimulatedDevice::AwaitLink(uint32_t session, Role role, uint32_t camera) const {
    std::unique_lock lock(mutex_);
    // Worked out anew at each check, because a login during the wait changes the latest session. A
    // caller may thus ask for a link before the client has logged in.
    const auto key = [&] {
        return LinkKey{session == kLatestSession ? latestSession_ : session, role, camera};
    };
    if (!received_.wait_for(lock, kPatience, [&] { return links_.contains(key()); })) {
        throw std::runtime_error("the device got no such connection");
    }
    return links_.at(key());
}

// Does not wait, and gives null when nothing is filed. The session is taken literally, so
// `kLatestSession` is not translated here.
LinkPtr SimulatedDevice::FindLink(uint32_t session, Role role, uint32_t camera) const {
    const std::lock_guard lock(mutex_);
    const auto found = links_.find({session, role, camera});
    return found == links_.end() ? nullptr : found->second;
}

}  // namespace dvrlink::test
