#pragma once

#include <dvrlink.h>

namespace dvrlink::bench {

/// A login through the library. The logout also ends its streams, so declare it after what they write to.
class Session {
public:
    explicit Session(uint16_t port);
    ~Session() { NET_SDK_Logout(handle_); }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    DvrHandle Handle() const { return handle_; }
    DvrHandle OpenLive(uint32_t camera, uint32_t streamKind) const;
    void ReadSmallConfig() const;

private:
    const DvrHandle handle_;
};

}  // namespace dvrlink::bench
