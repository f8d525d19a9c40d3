#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "support/temp_folder.h"

namespace dvrlink::test {

/// A new empty folder on a disk that a FullDisk fills, removed with all it holds when the guard goes. On
/// Windows it lies on the small disk that scripts/with-wine mounts for the session, which it has to itself.
class SmallDisk {
public:
    /// Windows has one only in a session of scripts/with-wine.
    static bool IsAvailable();

    std::string Path(std::string_view name) const { return folder_.Path(name); }
    std::vector<std::string> Files() const { return folder_.Files(); }

private:
    friend class FullDisk;

    static std::filesystem::path Root();
    /// Until the result goes, no other small disk of the session is in use.
    static std::shared_ptr<void> TakeTurn();

    const std::shared_ptr<void> turn_ = TakeTurn();
    const TempFolder folder_{Root()};
};

/// While it lives, a write into the disk fails once it would take more than `room` bytes: on Linux, where the
/// size of the process's files is limited, each file of the process has that room; on Windows all files on
/// the disk share it, counted in the disk's blocks of 4 KB.
class FullDisk {
public:
    FullDisk(const SmallDisk& disk, uint64_t room);
    ~FullDisk() { undo_(); }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

private:
    std::function<void()> undo_;
};

}  // namespace dvrlink::test
