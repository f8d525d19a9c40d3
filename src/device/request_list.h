#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "device/request_channel.h"
#include "foundation/os/read_write_mutex.h"

namespace dvrlink {

/// A device's requests in flight, by their ids. All kinds draw from one counter, so an id names one request.
///
/// `mutex_` is held for writing from before a request is sent until it is filed: no reply can look too soon.
class CRequestList {
public:
    /// Sends under the next id and files the channel, if there is one. A failed send uses up no id.
    bool Send(RequestTarget to, const RequestSender& send, Ref<CDvrRequestChannel> channel);
    Ref<CDvrRequestChannel> Find(uint32_t requestId);
    /// The multi-picture snapshot whose parts are arriving.
    Ref<CDvrRequestChannel> FindCollecting();
    void Remove(const CDvrChannel& channel);
    std::vector<Ref<CDvrChannel>> All();

private:
    MirelTools::CReadWriteMutex mutex_;
    std::map<uint32_t, Ref<CDvrRequestChannel>> requests_;
    uint32_t nextId_ = 0;
};

}  // namespace dvrlink
