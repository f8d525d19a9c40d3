#pragma once

#include "dvrlink.h"
#include "simulator/simulated_device.h"

namespace dvrlink::test {

/// A device with live video and recordings on every camera channel, which pushes alarms, faces and audio as
/// it goes. Now and then it answers late, never or with a refusal, or hangs up.
class FickleDevice {
public:
    static constexpr uint32_t kCameras = 4;

    explicit FickleDevice(bool legacy);

    const char* Address() const { return device_.Address(); }
    uint16_t Port() const { return device_.Port(); }

    static RecordFileInfo FirstRecording(uint32_t camera);
    static FileSearchCond AllRecordings(uint32_t camera);

private:
    void Misbehave(const Request& request);
    void Serve(const Request& request);

    SimulatedDevice device_;
};

}  // namespace dvrlink::test
