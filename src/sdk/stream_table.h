#pragma once

#include <algorithm>
#include <condition_variable>
#include <map>
#include <mutex>
#include <utility>

#include "sdk/handle_table.h"

namespace dvrlink {

/// The streams of one kind of which a device, or each of its camera channels, has at most one: live views,
/// face streams or talks. The host's handle is that of the `Session`, which provides
///
///     using Channel = ...;
///     Result<Owned<Channel>> Connect(CDvrDevice&);  // binds the stream's connection
///     SdkErrorCode Start(CDvrDevice&);              // asks the device to begin
///     Result<DvrHandle> Share(const Session&);      // answers a later open of the same place
///     bool Unshare();                               // answers a stop: whether the stream is to close
///
/// `mutex_` guards the entries and is held for Share, Unshare and a visit, but never while waiting for a
/// device or a callback. An open waits only for the open or close that is under way at its own place.
template <typename Session>
class StreamTable {
public:
    using Channel = typename Session::Channel;

    /// Opens the session's stream, unless the place has one. A start that fails is undone.
    Result<DvrHandle> Open(CDvrDevice& device, const Ref<Session>& session, uint32_t camera = 0) {
        const Place place{HandleOf(device), camera};
        std::unique_lock lock(mutex_);
        settled_.wait(lock, [&] { return !entries_.contains(place) || entries_.at(place).owner; });
        const auto [entry, vacant] = entries_.try_emplace(place);
        if (!vacant) {
            return entry->second.session->Share(*session);
        }
        lock.unlock();
        return Establish(device, session, entry);
    }

    /// False for an unknown handle. If the stream closes, its callbacks have ended on return.
    bool Stop(DvrHandle handle) {
        std::unique_lock lock(mutex_);
        const auto entry = Locate(handle);
        if (entry == entries_.end() || !entry->second.owner) {
            return false;
        }
        if (entry->second.session->Unshare()) {
            Close(entry, std::move(lock));
        }
        return true;
    }

    /// For the logout. An open that is still under way notices the logout by itself.
    void CloseAllOf(const CDvrDevice& device) {
        while (CloseOneOf(HandleOf(device))) {
        }
    }

    /// Calls `visit(session, channel)`, which must not wait, while the stream cannot close. False for an
    /// unknown handle.
    template <typename Visitor>
    bool Visit(DvrHandle handle, Visitor visit) {
        const std::lock_guard lock(mutex_);
        const auto entry = Locate(handle);
        if (entry == entries_.end()) {
            return false;
        }
        visit(*entry->second.session, *entry->second.channel);
        return true;
    }

private:
    using Place = std::pair<DvrHandle /*login*/, uint32_t /*camera*/>;

    struct Entry {
        // Set before the start, because a callback may use its handle before the open has returned.
        Ref<Session> session;
        Ref<Channel> channel;
        Owned<Channel> owner;  // empty while a thread opens or closes the stream
    };

    using Position = typename std::map<Place, Entry>::iterator;

    /// A thread's hold on a place while it opens or closes the stream there. Ends without the lock held.
    class Claim {
    public:
        Claim(StreamTable& table, Position entry) : table_(table), entry_(entry) {}
        Claim(const Claim&) = delete;
        Claim& operator=(const Claim&) = delete;
        ~Claim() {
            if (!kept_) {
                const std::lock_guard lock(table_.mutex_);
                table_.entries_.erase(entry_);
            }
            table_.settled_.notify_all();
        }

        /// The place stays taken, by an open stream.
        void Keep() { kept_ = true; }

    private:
        StreamTable& table_;
        const Position entry_;
        bool kept_ = false;
    };

    Result<DvrHandle> Establish(CDvrDevice& device, const Ref<Session>& session, Position entry) {
        Claim claim(*this, entry);
        auto channel = session->Connect(device);
        if (!channel) {
            return Failure{channel.Error()};
        }
        {
            const std::lock_guard lock(mutex_);
            entry->second = {.session = session, .channel = channel->Share()};
        }
        if (const SdkErrorCode error = session->Start(device); error != NET_SDK_NOERROR) {
            return Failure{error};
        }
        // Tested under the lock, so that a logout either finds the stream or is seen here.
        const std::lock_guard lock(mutex_);
        if (device.IsLoggingOut()) {
            return Failure{NET_SDK_INVALID_HANDLE};
        }
        entry->second.owner = std::move(*channel);
        claim.Keep();
        return HandleOf(*session);
    }

    void Close(Position entry, std::unique_lock<std::mutex> lock) {
        const Claim claim(*this, entry);
        const Entry closing = std::exchange(entry->second, {});
        lock.unlock();
    }

    bool CloseOneOf(DvrHandle login) {
        std::unique_lock lock(mutex_);
        const auto entry = std::ranges::find_if(entries_, [&](const auto& candidate) {
            return candidate.first.first == login && candidate.second.owner;
        });
        if (entry == entries_.end()) {
            return false;
        }
        Close(entry, std::move(lock));
        return true;
    }

    Position Locate(DvrHandle handle) {
        return std::ranges::find_if(entries_, [&](const auto& candidate) {
            return candidate.second.session && HandleOf(*candidate.second.session) == handle;
        });
    }

    std::mutex mutex_;
    std::condition_variable settled_;
    std::map<Place, Entry> entries_;
};

}  // namespace dvrlink
