#include <string_view>

#include "device/calendar.h"
#include "device/commands.h"
#include "device/request_senders.h"
#include "foundation/os/print.h"

namespace dvrlink {
namespace {

constexpr std::array<uint16_t, 3> kHeaderOnlyReads = {1470, 1472, 1474};
constexpr uint32_t kPtzQueryCommand = 36;

constexpr uint32_t kMaskFormMarker = 0xFF00;
constexpr uint32_t kFirstPictureIndex = 20;
constexpr std::array<std::string_view, 11> kLettersByIndex = {"*",  "A", "M",   "R",  "H", "I",
                                                              "PV", "V", "YET", "ET", "T"};
constexpr std::pair<uint32_t, char> kLettersByBit[] = {{0x8, 'R'},   {0x4, 'M'},  {0x2, 'A'},  {0x10, 'H'},
                                                       {0x20, 'I'},  {0x40, 'P'}, {0x80, 'V'}, {0x100, 'Y'},
                                                       {0x200, 'E'}, {0x400, 'T'}};

/// The part of a file search that says what kind of recording is wanted.
struct FileFilter {
    std::array<uint8_t, 20> fileType;
    uint32_t typeWord;
    std::array<uint8_t, 32> letters;
};

struct FileSearchRecord {
    uint32_t camera;
    FileFilter filter;
    uint32_t fixedWord = 0x0000FFFF;
    DvrTime start;
    DvrTime end;
};
static_assert(sizeof(FileSearchRecord) == 128);

struct TimeSearchRecord {
    std::array<uint32_t, 2> channelSelection;
    FileFilter filter;
    DvrTime start;
    DvrTime end;
    uint32_t lastWord;
};
static_assert(sizeof(TimeSearchRecord) == 132);

bool IsMaskForm(uint32_t recordType) {
    return (recordType & kMaskFormMarker) == kMaskFormMarker;
}

FileFilter MakeFilter(bool pictures, std::string_view letters, uint32_t typeWord) {
    FileFilter filter{.typeWord = typeWord};
    SetFieldText(filter.fileType, pictures ? "jpg" : "h264");
    SetFieldText(filter.letters, letters);
    return filter;
}

FileFilter IndexFilter(uint32_t recordType, uint32_t typeWord) {
    const bool pictures = recordType >= kFirstPictureIndex;
    const uint32_t index = pictures ? recordType - kFirstPictureIndex : recordType;
    return MakeFilter(pictures, index < kLettersByIndex.size() ? kLettersByIndex[index] : "", typeWord);
}

FileFilter MaskFilter(uint32_t recordType, uint32_t typeWord) {
    std::string letters;
    for (const auto& [bit, letter] : kLettersByBit) {
        if ((recordType & bit) != 0) {
            letters += letter;
        }
    }
    return MakeFilter(false, letters, typeWord);
}

DvrTime NamedWords(DvrTime time) {
    time.fourthWord = 0;
    time.eighthWord = 0;
    return time;
}

bool SendFileSearch(const RequestTarget& to, uint16_t command, const FileSearchCond& condition) {
    const auto makeFilter = IsMaskForm(condition.recordType) ? MaskFilter : IndexFilter;
    const FileSearchRecord body{.camera = condition.channel,
                                .filter = makeFilter(condition.recordType, condition.typeWord),
                                .start = ToDvrTime(condition.start),
                                .end = ToDvrTime(condition.end)};
    return to.Send({.command = command}, DvrCmdSubHead{.camera = condition.channel}, AsBytes(body));
}

bool SendFaceRequest(const RequestTarget& to, uint16_t command, const char* label, ByteSpan body) {
    const SendResult result = to.Transmit({.command = command}, DvrCmdSubHead{}, body);
    const size_t frameSize = sizeof(DvrCmdHead) + sizeof(DvrCmdSubHead) + body.size();
    OSPrint("%s %d nRet %d\n", label, static_cast<int>(frameSize), static_cast<int>(result));
    return result == SendResult::Sent;
}

}  // namespace

bool SendSearchRequest(const RequestTarget& to, uint16_t command, uint32_t subType, uint32_t camera,
                       ByteSpan data) {
    if (command == kCmdPtz) {
        return SendPtzRequest(to, {.camera = camera, .command = kPtzQueryCommand});
    }
    if (std::ranges::find(kHeaderOnlyReads, command) != kHeaderOnlyReads.end()) {
        return to.Send({.command = command});
    }
    return to.Send({.command = command}, DvrCmdSubHead{.subType = subType, .camera = camera}, data);
}

bool SelectsPictures(uint32_t recordType) {
    return !IsMaskForm(recordType) && recordType >= kFirstPictureIndex;
}

bool SendFindFileRequest(const RequestTarget& to, const FileSearchCond& condition) {
    return SendFileSearch(to, kCmdFindFile, condition);
}

bool SendFindFileByNameRequest(const RequestTarget& to, const FileSearchCond& condition) {
    return SendFileSearch(to, kCmdCountFiles, condition);
}

bool SendFindFileByTimeRequest(const RequestTarget& to, const FileTimeSearchCond& condition) {
    const TimeSearchRecord body{.channelSelection = std::to_array(condition.channelSelection),
                                .filter = IndexFilter(condition.recordType, condition.typeWord),
                                .start = NamedWords(condition.start),
                                .end = NamedWords(condition.end),
                                .lastWord = condition.lastWord};
    return to.Send({.command = kCmdFindFileByTime}, DvrCmdSubHead{.camera = body.channelSelection[1]},
                   AsBytes(body));
}

bool SendFindLogRequest(const RequestTarget& to, const LogSearchCond& condition) {
    const LogSearchCond body{condition.logType, condition.continuation, NamedWords(condition.start),
                             NamedWords(condition.end)};
    return to.Send({.command = kCmdFindLog}, DvrCmdSubHead{}, AsBytes(body));
}

bool SendRemoteSearchRequest(const RequestTarget& to, uint32_t searchWord) {
    return to.Send({.command = kCmdRemoteSearch}, DvrCmdSubHead{}, AsBytes(searchWord));
}

bool SendFaceLibRequest(const RequestTarget& to) {
    return SendFaceRequest(to, kCmdFaceLibrary, "FACE_GET_FDLIB_REQ", {});
}

bool SendFaceSearchRequest(const RequestTarget& to, const FaceSearchCond& condition) {
    return SendFaceRequest(to, kCmdFaceSearch, " FACE_SEARCH_REQ", AsBytes(condition));
}

}  // namespace dvrlink
