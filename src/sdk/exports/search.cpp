#include "config/searches.h"
#include "sdk/exports/gate.h"

using namespace dvrlink;

namespace {

constexpr uint32_t kLogWaitMs = 10000;
constexpr uint32_t kFaceWaitMs = 5000;

/// Empty for a null record.
template <typename T>
MutableByteSpan HostRecord(T* record) {
    return record ? AsMutableBytes(*record) : MutableByteSpan();
}

template <typename T>
MutableByteSpan Zeroed(T& record) {
    std::ranges::fill(AsMutableBytes(record), 0);
    return AsMutableBytes(record);
}

/// Returns how many there are.
Result<uint32_t> FindFiles(CDvrDevice& device, const FileSearchCond& condition, RecordFileInfo* files,
                           int32_t capacity, uint32_t timeoutMs) {
    const auto page = FindFileByName(device, condition, timeoutMs);
    if (!page) {
        return Failure{page.Error()};
    }
    if (std::ssize(*page) > capacity) {
        return Failure{NET_SDK_DATA_ERROR};
    }
    std::ranges::copy(*page, files);
    return static_cast<uint32_t>(page->size());
}

}  // namespace

int32_t NET_SDK_FindFileByName(DvrHandle login, const FileSearchCond* condition, RecordFileInfo* files,
                               int32_t capacity, uint32_t* count, uint32_t timeoutMs) {
    if (IsReserved(login, {{1, 1000}, {3001, 5000}})) {
        return kFalse;
    }
    return WithDevice(login, [&](CDvrDevice& device) {
        if (!condition || !files || !count) {
            return kFalse;
        }
        const Result<uint32_t> found = capacity == 0
                                           ? CountFiles(device, *condition, timeoutMs)
                                           : FindFiles(device, *condition, files, capacity, timeoutMs);
        *count = found ? *found : 0;
        return AsBoolClearingError(found.Error());
    });
}

int32_t NET_SDK_FindFileByTime(DvrHandle login, const FileTimeSearchCond* condition, DvrFileTimeList* result,
                               uint32_t timeoutMs) {
    if (IsReserved(login, {{1, 1000}})) {
        return kFalse;
    }
    return WithDevice(login, [&](CDvrDevice& device) {
        return condition && result
                   ? AsBoolClearingError(FindFileByTime(device, *condition, Zeroed(*result), timeoutMs))
                   : kFalse;
    });
}

DvrBool NET_SDK_FindDVRLog(DvrHandle login, const LogSearchCond* condition, DvrLogList* result,
                           uint32_t resultSize) {
    return WithDevice(login, [&](CDvrDevice& device) {
        if (resultSize != sizeof(DvrLogList)) {
            return AsBool(NET_SDK_DATA_ERROR);
        }
        if (!result) {
            return AsBool(NET_SDK_PARAMETER_ERROR);
        }
        const MutableByteSpan page = Zeroed(*result);
        return condition ? AsBoolClearingError(FindDVRLog(device, *condition, page, kLogWaitMs)) : kFalse;
    });
}

int32_t NET_SDK_GetFDLibBaseCfg(DvrHandle login, DvrFaceLibList* result) {
    return WithDevice(login, [&](CDvrDevice& device) {
        return AsBoolClearingError(GetFDLibBaseCfg(device, HostRecord(result), kFaceWaitMs));
    });
}

int32_t NET_SDK_FDSearch(DvrHandle login, const FaceSearchCond* condition, DvrFaceSearchResult* result) {
    return WithDevice(login, [&](CDvrDevice& device) {
        return condition ? AsBoolClearingError(FDSearch(device, *condition, HostRecord(result), kFaceWaitMs))
                         : kFalse;
    });
}

DvrBool NET_SDK_SearchDeviceByRemote(DvrHandle login, uint32_t searchWord, DvrRemoteDeviceList* result,
                                     uint32_t timeoutMs) {
    return WithDevice(login, [&](CDvrDevice& device) {
        return AsBoolClearingError(
            result ? SearchDeviceByRemote(device, searchWord, HostRecord(result), timeoutMs)
                   : NET_SDK_INVALID_HANDLE);
    });
}
