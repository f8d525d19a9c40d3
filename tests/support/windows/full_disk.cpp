#include "support/full_disk.h"

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <vector>

#include "support/windows/session_turn.h"

namespace dvrlink::test {
namespace {

constexpr const char* kRootVariable = "DVRLINK_SMALL_DISK";

uint64_t FreeBytes(const std::filesystem::path& folder) {
    ULARGE_INTEGER free{};
    if (!GetDiskFreeSpaceExW(folder.c_str(), &free, nullptr, nullptr)) {
        throw std::runtime_error("cannot tell the room on " + folder.string());
    }
    return free.QuadPart;
}

}  // namespace

bool SmallDisk::IsAvailable() {
    return std::getenv(kRootVariable) != nullptr;
}

std::filesystem::path SmallDisk::Root() {
    const char* root = std::getenv(kRootVariable);
    if (!root) {
        throw std::runtime_error("no small disk: run under scripts/with-wine");
    }
    return root;
}

// Files that a test removed while another filled the disk would leave the other more room.
std::shared_ptr<void> SmallDisk::TakeTurn() {
    return std::make_shared<SessionTurn>(L"dvrlink-test-small-disk");
}

// A ballast beside the disk's folder takes all room but `room` bytes.
FullDisk::FullDisk(const SmallDisk& /*disk*/, uint64_t room) {
    const std::filesystem::path ballast = SmallDisk::Root() / "ballast";
    // One that a crashed test left would be counted as taken.
    std::filesystem::remove(ballast);
    const uint64_t free = FreeBytes(ballast.parent_path());
    std::ofstream file(ballast, std::ios::binary);
    const std::vector<char> block(64 * 1024);
    for (uint64_t left = free > room ? free - room : 0; left > 0;) {
        const uint64_t size = std::min<uint64_t>(left, block.size());
        file.write(block.data(), static_cast<std::streamsize>(size));
        left -= size;
    }
    if (!file.flush()) {
        throw std::runtime_error("cannot fill " + ballast.string());
    }
    undo_ = [ballast] { std::filesystem::remove(ballast); };
}

}  // namespace dvrlink::test
