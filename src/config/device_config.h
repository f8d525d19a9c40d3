#pragma once

#include <cstdint>
#include <string_view>

#include "config/command_map.h"
#include "config/info_replies.h"
#include "foundation/os/bytes.h"
#include "foundation/os/result.h"

namespace dvrlink {

class CDvrDevice;

/// Where a read leaves its record, and whether it waits for one at all.
struct ReadOutput {
    MutableByteSpan record;
    uint32_t& length;
    bool wait = true;
};

/// Reads and writes the configuration of one device. It keeps no state and takes no lock, so any number of
/// threads may enter; only they touch the host's buffers, never a delivery thread.
class Cdeviceconfig {
public:
    explicit Cdeviceconfig(CDvrDevice& device) : device_(device) {}

    SdkErrorCode GetDevConfig(DevConfigCommand id, int32_t channel, const ReadOutput& out);
    /// A read whose request carries data. Without any it is GetDevConfig.
    SdkErrorCode GetDevConfigV2(DevConfigCommand id, int32_t channel, ByteSpan input, const ReadOutput& out);
    /// The reply to a JSON request; empty without `wait`.
    Result<ByteVector> GetDevConfigEx(std::string_view json, bool wait);
    SdkErrorCode GetInfo(DeviceInfoType type, MutableByteSpan out);

    /// `data` may be null, which only a few ids allow.
    SdkErrorCode SetDevConfig(DevConfigCommand id, int32_t channel, const void* data, size_t size,
                              uint32_t timeoutMs);
    SdkErrorCode SendSetCommand(const ConfigTarget& target, ByteSpan data, uint32_t timeoutMs);
    /// Reads the recording settings of one channel or of all, and writes them back with this switch.
    SdkErrorCode SetRecordSwitch(int32_t channel, uint32_t value);

private:
    /// A refusal may come with a record too.
    struct Answer {
        SdkErrorCode error = NET_SDK_NOERROR;
        ByteVector record;
    };

    Answer Query(const ConfigTarget& target, ByteSpan input, bool wait);
    SdkErrorCode SendGetCommand(const ConfigTarget& target, ByteSpan input, const ReadOutput& out);
    SdkErrorCode ReadInto(MutableByteSpan record, uint16_t command, uint32_t subType, bool wait);
    SdkErrorCode QueryConfig(DevConfigCommand id, int32_t channel, const ReadOutput& out);
    SdkErrorCode QueryStatus(DevConfigCommand id, int32_t channel, ByteSpan input, const ReadOutput& out);

    // The ids that the command map does not hold.
    SdkErrorCode GetUserConfig(MutableByteSpan record, bool wait);
    SdkErrorCode GetConfig18(MutableByteSpan record, bool wait);
    SdkErrorCode GetConfig85(MutableByteSpan record, bool wait);
    SdkErrorCode GetConfig212(MutableByteSpan record, bool wait);
    SdkErrorCode SetConfig18(ByteSpan record);
    SdkErrorCode SetConfig85(ByteSpan record);

    DeviceTraits Traits() const;

    CDvrDevice& device_;
};

}  // namespace dvrlink
