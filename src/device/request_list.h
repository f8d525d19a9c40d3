#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "device/request_channel.h"
#include "foundation/os/read_write_mutex.h"

namespace dvrlink {

/// A device's requests in flight, by their ids. All kinds draw from one counter, so an id names one request,
/// and a reply reaches only the waiting request of its id whose command it answers.
///
/// A control request is answered under its id plus one, the others under their ids. So a request is numbered
/// as its frame goes out, when its command is known, and is given no id under which the device may still
/// answer an earlier request of the same command. The requests that steer or stop a stream carry id 0 and
/// are not filed; no control request of their commands is given that id.
///
/// `mutex_` guards the requests and the counter, and is held for writing from before a request is sent until
/// it is filed, so that no reply can look too soon.
class CRequestList {
public:
    /// Sends under the next free id and files the channel, if there is one. A failed send uses up no id.
    bool Send(RequestTarget to, const RequestRoute& route, const RequestSender& send,
              Ref<CDvrRequestChannel> channel);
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

    // Called with `mutex_` held.
    uint32_t FreeId(uint16_t command, bool control) const;
    bool MayStillBeAnswered(uint16_t command, uint32_t replyId) const;

    MirelTools::CReadWriteMutex mutex_;
    std::map<uint32_t, Entry> requests_;
    uint32_t nextId_ = 0;
    std::optional<Sent> latest_;  // the request that went out last under an id from the counter
};

}  // namespace dvrlink
