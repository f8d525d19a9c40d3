#include "config/searches.h"

#include "config/config_target.h"
#include "config/reply_rules.h"
#include "config/search_replies.h"
#include "device/device.h"
#include "device/request.h"

namespace dvrlink {
namespace {

Result<DvrReply> SearchFiles(CDvrDevice& device, uint32_t channel, const SearchChanParam& search,
                             uint32_t timeoutMs) {
    constexpr uint32_t kEveryChannel = 255;
    const bool all = channel == kEveryChannel || static_cast<int32_t>(channel) == kAllChannels;
    if (!all && channel >= device.GetChannelTotal()) {
        return Failure{NET_SDK_OPEN_CHANNEL_ERROR};
    }
    return SendAndWait(device, search, timeoutMs);
}

SdkErrorCode SearchInto(MutableByteSpan out, CDvrDevice& device, const SearchChanParam& search,
                        uint32_t timeoutMs) {
    const Result<DvrReply> reply = SendAndWait(device, search, timeoutMs);
    if (!reply) {
        return reply.Error();
    }
    if (out.empty() || reply->data.size() > out.size()) {
        return NET_SDK_DATA_ERROR;
    }
    CopyBytes(out, reply->data);
    return NET_SDK_NOERROR;
}

}  // namespace

Result<std::vector<RecordFileInfo>> FindFileByName(CDvrDevice& device, const FileSearchCond& condition,
                                                   uint32_t timeoutMs) {
    const SearchChanParam search{DVR_SEARCH_FILE,
                                 [&](const RequestTarget& to) { return SendFindFileRequest(to, condition); },
                                 [&](ByteSpan body) { return DecodeFilePage(body, condition); }};
    const Result<DvrReply> reply = SearchFiles(device, condition.channel, search, timeoutMs);
    if (!reply) {
        return Failure{reply.Error()};
    }
    std::vector<RecordFileInfo> files;
    while (const auto file = Load<RecordFileInfo>(reply->data, files.size() * sizeof(RecordFileInfo))) {
        files.push_back(*file);
    }
    return files;
}

Result<uint32_t> CountFiles(CDvrDevice& device, const FileSearchCond& condition, uint32_t timeoutMs) {
    const SearchChanParam search{
        DVR_SEARCH_FILE_BY_NAME,
        [&](const RequestTarget& to) { return SendFindFileByNameRequest(to, condition); }, DecodeFileCount};
    const Result<DvrReply> reply = SearchFiles(device, condition.channel, search, timeoutMs);
    if (!reply) {
        return Failure{reply.Error()};
    }
    return reply->value;
}

SdkErrorCode FindFileByTime(CDvrDevice& device, const FileTimeSearchCond& condition, MutableByteSpan out,
                            uint32_t timeoutMs) {
    const SearchChanParam search{
        DVR_SEARCH_FILE_BY_TIME,
        [&](const RequestTarget& to) { return SendFindFileByTimeRequest(to, condition); },
        [&](ByteSpan body) { return DecodeFileTimeList(body, condition); }};
    return SearchInto(out, device, search, timeoutMs);
}

SdkErrorCode FindDVRLog(CDvrDevice& device, const LogSearchCond& condition, MutableByteSpan out,
                        uint32_t timeoutMs) {
    const auto send = [&](const RequestTarget& to) { return SendFindLogRequest(to, condition); };
    return SearchInto(out, device, {DVR_SEARCH_LOG, send, DecodeLogPage}, timeoutMs);
}

SdkErrorCode GetFDLibBaseCfg(CDvrDevice& device, MutableByteSpan out, uint32_t timeoutMs) {
    return SearchInto(out, device, {DVR_SEARCH_FACE_LIB, SendFaceLibRequest, DecodeFaceLibList}, timeoutMs);
}

SdkErrorCode FDSearch(CDvrDevice& device, const FaceSearchCond& condition, MutableByteSpan out,
                      uint32_t timeoutMs) {
    const auto send = [&](const RequestTarget& to) { return SendFaceSearchRequest(to, condition); };
    return SearchInto(out, device, {DVR_SEARCH_FACE, send, DecodePayload}, timeoutMs);
}

SdkErrorCode SearchDeviceByRemote(CDvrDevice& device, uint32_t searchWord, MutableByteSpan out,
                                  uint32_t timeoutMs) {
    const SearchChanParam search{
        DVR_SEARCH_REMOTE_DEVICE,
        [&](const RequestTarget& to) { return SendRemoteSearchRequest(to, searchWord); },
        [](ByteSpan body) { return UnpackOrReject(body, sizeof(DvrRemoteDeviceList)); }};
    return SearchInto(out, device, search, timeoutMs);
}

}  // namespace dvrlink
