#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

#include "device/request_channel.h"
#include "foundation/os/read_write_mutex.h"

namespace dvrlink {

/// A device's requests in flight, by their ids. All kinds draw from one counter, so an id names one request,
/// and a reply reaches only the waiting request of its id whose command it answers.
///
/// A control request is answered under its id plus one, the others under their ids. So a request is numbered
/// as its frame goes out, when its command is known, and is given no id under which the device may still
/// answer an earlier request of the same command. The requests that steer or stop a stream carry id 0
/// whatever the counter says: their replies cannot be told from those to a control request of the same
/// command that the counter numbered 0, and the two go out one after the other.
///
/// `mutex_` guards the requests and the counter, and is held for writing from before a request is sent until
/// it is filed, so that no reply can look too soon. `idZeroMutex_` guards what concerns the id 0; it is taken
/// last and held only to read or change that, so that a stream's request needs no lock of the list.
class CRequestList {
public:
    /// Sends under the next free id and files the channel, if there is one. A failed send uses up no id.
    bool Send(RequestTarget to, const RequestRoute& route, const RequestSender& send,
              Ref<CDvrRequestChannel> channel);
    /// Numbers the requests that steer or stop a stream. It waits, without limit, while a control request of
    /// the same command waits for its reply under id 0.
    IRequestNumbering& StreamControls() { return streamControls_; }
    /// The waiting request of this id, if a reply of this command answers it.
    Ref<CDvrRequestChannel> Find(uint32_t requestId, uint16_t replyCommand);
    /// The multi-picture snapshot whose parts are arriving.
    Ref<CDvrRequestChannel> FindCollecting();
    void Remove(const CDvrChannel& channel);
    std::vector<Ref<CDvrChannel>> All();

private:
    struct Sent {
        uint32_t id;
        uint16_t command;
        bool control;
    };

    struct Entry {
        Ref<CDvrRequestChannel> channel;
        uint16_t command = 0;
    };

    class Counter;

    class StreamControlNumbering final : public IRequestNumbering {
    public:
        explicit StreamControlNumbering(CRequestList& list) : list_(list) {}
        uint32_t Number(uint16_t command) override { return list_.TakeTurnAtIdZero(command); }

    private:
        CRequestList& list_;
    };

    // Called with `mutex_` and `idZeroMutex_` held.
    uint32_t FreeId(uint16_t command, bool control) const;
    bool MayStillBeAnswered(uint16_t command, uint32_t replyId) const;

    uint32_t TakeTurnAtIdZero(uint16_t command);
    void ForgetIdZero(const CDvrChannel& channel);

    MirelTools::CReadWriteMutex mutex_;
    std::map<uint32_t, Entry> requests_;
    uint32_t nextId_ = 0;
    std::optional<Sent> latest_;  // the request that went out last under an id from the counter

    std::mutex idZeroMutex_;
    std::set<uint16_t> steered_;  // the commands of the stream requests that have gone out
    Entry atIdZero_;              // the control request that the counter numbered 0, while it may wait
    StreamControlNumbering streamControls_{*this};
};

}  // namespace dvrlink
