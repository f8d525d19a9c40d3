#include "foundation/net/engine.h"

#include "foundation/os/never_destroyed.h"
#include "foundation/os/print.h"

namespace dvrlink {
namespace {

struct ProcessEngine {
    std::mutex mutex;
    Ref<CIOCPEngine> engine;
};

ProcessEngine& Process() {
    static NeverDestroyed<ProcessEngine> process;
    return *process;
}

Ref<CIOCPEngine> BuildEngine() {
    auto port = platform::CompletionPort::Create();
    if (!port) {
        return nullptr;
    }
    auto engine = MakeRef<CIOCPEngine>(std::move(port));
    if (!engine->Start()) {
        engine->Stop();
        return nullptr;
    }
    return engine;
}

}  // namespace

// The socket library counts its starts for the whole process, so a stop too many would take it from the host.
bool StartIOCPEngine() {
    const std::lock_guard lock(Process().mutex);
    if (!Process().engine && platform::StartSocketLibrary()) {
        Process().engine = BuildEngine();
        if (!Process().engine) {
            platform::StopSocketLibrary();
        }
    }
    return static_cast<bool>(Process().engine);
}

void StopIOCPEngine() {
    std::unique_lock lock(Process().mutex);
    const Ref<CIOCPEngine> engine = std::move(Process().engine);
    lock.unlock();
    if (engine) {
        engine->Stop();
        platform::StopSocketLibrary();
    }
}

Ref<CPerHandleData> AddSocketToIOCP(platform::Socket socket, Ref<IOCPListener> listener) {
    {
        const std::lock_guard lock(Process().mutex);
        if (Process().engine) {
            if (auto key = Process().engine->Register(socket, std::move(listener))) {
                return key;
            }
        }
    }
    CloseUnwatchedSocket(socket);
    return nullptr;
}

bool CIOCPEngine::Start() {
    const unsigned processors = platform::ProcessorCount();
    while (workers_.size() < processors + 1) {
        if (!workers_.emplace_back().Create([engine = Ref(this)] { engine->IOCPWorkerThread(); })) {
            workers_.pop_back();
            break;
        }
    }
    return !workers_.empty() && deliveries_.Start(2 * processors);
}

void CIOCPEngine::Stop() {
    std::unique_lock lock(keysMutex_);
    const auto keys = std::exchange(keys_, {});
    lock.unlock();
    for (const auto& entry : keys) {
        entry.second->DelSocketFromIOCP();
    }
    // Closing aborted the pending operations; only their completions free the records and keys.
    while (pendingOperations_ > 0) {
        platform::SleepFor(1);
    }
    for (size_t i = 0; i < workers_.size(); ++i) {
        port_->PostEmpty();
    }
    for (COSThread& worker : workers_) {
        worker.Finish(kWaitForever);
    }
    deliveries_.Stop();
}

Ref<CPerHandleData> CIOCPEngine::Register(platform::Socket& socket, Ref<IOCPListener> listener) {
    if (!port_->Associate(socket)) {
        return nullptr;
    }
    auto key = MakeRef<CPerHandleData>(Ref(this), std::move(socket), std::move(listener));
    const std::lock_guard lock(keysMutex_);
    keys_.emplace(key.Get(), key);
    return key;
}

void CIOCPEngine::Forget(const CPerHandleData& key) {
    const std::lock_guard lock(keysMutex_);
    keys_.erase(&key);
}

int CIOCPEngine::Post(platform::Socket& socket, CPerIoData& record) {
    ++pendingOperations_;
    const int error = port_->Post(socket, record);
    if (error != 0) {
        --pendingOperations_;
    }
    return error;
}

void CIOCPEngine::IOCPWorkerThread() {
    for (auto completion = port_->Wait(); completion.operation; completion = port_->Wait()) {
        if (completion.error != 0) {
            OSPrint("The IO error is ---%d\n", completion.error);
        }
        CPerHandleData::Complete(completion);
        --pendingOperations_;
    }
}

}  // namespace dvrlink
