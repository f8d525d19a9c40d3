// Every configuration read, write and search, through the exports, in both generations and three code pages.
// The host's buffers are exactly as large as it says.

#include <algorithm>
#include <memory>

#include "fuzz/support/input.h"
#include "fuzz/support/library.h"
#include "fuzz/support/require.h"
#include "support/scoped_code_page.h"
#include "tests/config/id_tables.h"

namespace dvrlink::test {
namespace {

constexpr uint16_t kPort = 1;
constexpr uint32_t kWaitMs = 1000;
// The one refusal with which a search may still succeed, provided that it reports no records.
constexpr uint32_t kStatusNoFile = 109;
// The upper bound when an id is drawn at random instead of from a table.
constexpr uint32_t kHighestId = 255;

/// The reads that the tests' tables leave to other tests, with the payloads that a device may answer with.
struct OtherRead {
    uint32_t id;
    uint32_t size;
    // Entries that a row leaves out are 0. A row with {} therefore stands for an empty payload,
    // and {3028} for one of 3028 bytes or none.
    std::array<uint32_t, 3> payloads;
};

constexpr OtherRead kOtherReads[] = {
    {10, 4692, {3028}},
    {17, 408, {396}},
    {18, 192, {84, 76, 32}},
    {34, 2504, {2500}},
    {55, 328, {276}},
    {67, 4484, {4484}},
    {85, 2184, {2184}},
    {107, 8, {}},
    {182, 8, {}},
    {210, 4, {}},
    {212, 32, {32}},
    {44, 1816, {1648, 472}},
    {111, 1768, {1464, 1640, 288}},
};

// A write outside the tests' tables, with the size of the host's data.
struct OtherWrite {
    uint32_t id;
    uint32_t size;
};

constexpr OtherWrite kOtherWrites[] = {{2, 8336}, {3, 8368}, {4, 8336},  {5, 8260}, {6, 8292}, {7, 8260},
                                       {8, 100},  {18, 192}, {85, 2184}, {102, 20}, {210, 4},  {236, 12}};

/// One call of the host, and the device that answers it.
class Call {
public:
    // The members are initialised in the order of their declaration, so the login is complete
    // before this peer begins to answer.
    explicit Call(Input& input)
        : input_(input),
          login_(LogIn(kPort, input.Flag(), input.Mostly(4))),
          peer_([this] { return Answer(); }) {}
    // The peer is destroyed only after this body, so it is still there during the logout.
    ~Call() { NET_SDK_Logout(login_); }

    // Reads a record from the tests' table while the device answers in the current or the legacy
    // size, whichever the input picks.
    void ReadRecord() {
        const ReadRow& row = input_.OneOf(kReads);
        const uint32_t channel = Channel();
        // NET_SDK_ALL_CHANNELS and the value just below it both take the sizes for all channels,
        // here and in WriteRecord.
        const CallSizes& sizes = channel >= NET_SDK_ALL_CHANNELS - 1 ? row.all : row.one;
        payloads_ = {sizes.current, sizes.legacy};
        const bool read = Read(row.id, channel, HostSize(sizes.host)).has_value();
        // Headless rows are exempt: such a read may succeed although the device answered with a
        // refusal.
        Require(!read || Accepted() || row.content == kHeadless, "a refused read fails");
    }

    void ReadOther() {
        const OtherRead& row = input_.OneOf(kOtherReads);
        payloads_.assign(row.payloads.begin(), row.payloads.end());
        // The payload sizes stay those of the row even when a random id replaces its own, so an id
        // also meets answers meant for another.
        Read(input_.Rarely() ? input_.UpTo(kHighestId) : row.id, Channel(), HostSize(row.size));
    }

    void ReadList() {
        const ListRow& row = input_.OneOf(kLists);
        // This must come before Read, because the device answers during the call and takes the
        // list's length from here.
        ExpectList(row.elementSize, row.capacity);
        if (const auto list = Read(row.id, Channel(), row.size)) {
            // The record begins with its count, which has to agree with both the host's room and
            // the payload.
            RequireCount(ReadU32(*list, 0), row.capacity, row.elementSize);
        }
    }

    // Reads with the host's extra data, either the setting 101 or one of the lists. Only the
    // returned length is checked, whatever the result.
    void ReadWithData() {
        const bool setting = input_.Flag();
        const ListRow& row = input_.OneOf(kLists);
        payloads_ = {setting ? 604 : row.elementSize};
        const Bytes data = input_.Filled(input_.SizeLike(input_.OneOf({524, 540})));
        // Adding 1 after the draw keeps the buffer from being empty. A usual draw of 603 gives the
        // full 604 bytes.
        Bytes out(1 + input_.SizeLike((setting ? 604 : row.size) - 1));
        uint32_t returned = 0;
        NET_SDK_GetDevConfigV2(login_, setting ? 101 : row.id, Channel(), out.data(), SizeOf(out),
                               data.data(), SizeOf(data), &returned, !input_.Rarely());
        Require(returned <= out.size(), "the returned length lies within the buffer");
    }

    void ReadUsers() {
        const bool legacy = input_.Flag();
        // These are taken from the back. The legacy device answers its first request with about
        // 344 bytes, the second with 13060 and the third with 15364. Any further request falls
        // back to payloads_.
        payloadsInTurn_ = legacy ? std::vector{15364U, 13060U, 344U} : std::vector{8068U, 3076U, 32U};
        const auto record = Read(NET_SDK_CONFIG_USERS, Channel(), sizeof(DvrUserConfig));
        if (!record) {
            return;
        }
        const auto users = std::make_unique<DvrUserConfig>();
        // Read gives back exactly the size it was asked for, here that of the structure, so the
        // copy fills it and no more.
        std::memcpy(users.get(), record->data(), record->size());
        const auto fits = [](const auto& holder) { return holder.rightCount <= std::size(holder.rights); };
        // A host loops over these counts, so each must stay within its array even when the device
        // sent a larger one.
        Require(users->groupCount <= 32 && users->userCount <= 32 && fits(*users) &&
                    std::ranges::all_of(users->groups, fits) && std::ranges::all_of(users->users, fits),
                "the counts of users, groups and rights lie within their arrays");
    }

    void ReadInformation() {
        payloads_ = {sizeof(DvrOemInfo), sizeof(DvrBpsInfo)};
        // The temporary record lives until the end of the whole statement, and so throughout the
        // call.
        const bool read = input_.Flag() ? NET_SDK_GetOEMInfo(login_, std::make_unique<DvrOemInfo>().get())
                                        : NET_SDK_GetBPSInfo(login_, std::make_unique<DvrBpsInfo>().get());
        Require(!read || Accepted(), "a refused read fails");
    }

    void ReadJson() {
        payloads_ = {input_.UpTo(255)};
        const std::string uri = ToText(input_.Literal(16));
        const std::string body = ToText(input_.Literal(255));
        char* reply = nullptr;
        uint32_t length = 0;
        // The library allocates the reply, and the host gives it back with NET_SDK_Free, on
        // success only.
        if (NET_SDK_GetDevConfigEx(login_, uri.c_str(), body.c_str(), &reply, &length, 1) == 1) {
            // The terminator lies at reply[length], just after the counted bytes.
            Require(ToBytes(reply, length) == last_.payload && reply[length] == 0,
                    "a JSON reply is the payload, terminated");
            NET_SDK_Free(reply);
        }
    }

    void WriteRecord() {
        const WriteRow& row = input_.OneOf(kWrites);
        const uint32_t channel = Channel();
        Write(row.id, channel, (channel >= NET_SDK_ALL_CHANNELS - 1 ? row.all : row.one).host);
    }

    void WriteOther() {
        const OtherWrite& row = input_.OneOf(kOtherWrites);
        Write(input_.Rarely() ? input_.UpTo(kHighestId) : row.id, Channel(), row.size);
    }

    void SwitchRecording() {
        // One record or 64 of them, in two layouts: 1552 or 1360 bytes, and 99328 or 87040.
        payloads_ = {1552, 1360, 64 * 1552, 64 * 1360};
        const bool switched = NET_SDK_StartDVRRecord(login_, Channel(), input_.Mostly(1));
        Require(!switched || Accepted(), "a refused switch fails");
    }

    void FindFiles() {
        payloads_ = {sizeof(uint32_t) + NET_SDK_FILES_PER_PAGE * sizeof(RecordFileInfo)};
        auto condition = input_.Record<FileSearchCond>();
        condition.channel = Channel();
        // The capacity runs from a full page down to 0, which is a valid question too.
        const uint32_t capacity = NET_SDK_FILES_PER_PAGE - input_.UpTo(NET_SDK_FILES_PER_PAGE);
        // At least one element, because data() of an empty vector may be null.
        std::vector<RecordFileInfo> files(std::max(capacity, 1U));
        uint32_t count = 0;
        if (NET_SDK_FindFileByName(login_, &condition, files.data(), static_cast<int32_t>(capacity), &count,
                                   kWaitMs) &&
            capacity != 0) {
            // The payload's leading count makes it slightly longer than its records, which can
            // only loosen the bound in RequireCount.
            RequireCount(count, capacity, sizeof(RecordFileInfo));
        }
    }

    void FindFilesByTime() {
        ExpectList(sizeof(RecordFileInfoEx), NET_SDK_FILES_PER_PAGE);
        const auto condition = input_.Record<FileTimeSearchCond>();
        const auto list = std::make_unique<DvrFileTimeList>();
        if (NET_SDK_FindFileByTime(login_, &condition, list.get(), kWaitMs)) {
            RequireCount(list->count, NET_SDK_FILES_PER_PAGE, sizeof(RecordFileInfoEx));
        }
    }

    void FindLog() {
        payloads_ = {sizeof(DvrLogList)};
        const auto condition = input_.Record<LogSearchCond>();
        const auto list = std::make_unique<DvrLogList>();
        // The list is a single structure of fixed size, so its count is held against the entries
        // of one page.
        if (NET_SDK_FindDVRLog(login_, &condition, list.get(), sizeof(DvrLogList))) {
            RequireCount(list->count, NET_SDK_LOG_ENTRIES_PER_PAGE, sizeof(DvrLogEntry));
        }
    }

    void FindFaceLibraries() {
        payloads_ = {sizeof(DvrFaceLibList::bytes)};
        const bool found = NET_SDK_GetFDLibBaseCfg(login_, std::make_unique<DvrFaceLibList>().get());
        Require(!found || Accepted(), "a refused search fails");
    }

    void FindFaces() {
        payloads_ = {sizeof(DvrFaceSearchResult)};
        const auto condition = input_.Record<FaceSearchCond>();
        const bool found =
            NET_SDK_FDSearch(login_, &condition, std::make_unique<DvrFaceSearchResult>().get());
        Require(!found || Accepted(), "a refused search fails");
    }

    void FindDevices() {
        payloads_ = {sizeof(DvrRemoteDeviceList)};
        const bool found =
            NET_SDK_SearchDeviceByRemote(login_, 0, std::make_unique<DvrRemoteDeviceList>().get(), kWaitMs);
        Require(!found || Accepted(), "a refused search fails");
    }

private:
    static uint32_t SizeOf(const Bytes& bytes) { return static_cast<uint32_t>(bytes.size()); }

    // Either all channels or a single one, which is mostly the first.
    uint32_t Channel() { return input_.Flag() ? NET_SDK_ALL_CHANNELS : input_.Mostly(0); }
    // Mostly the size that the library expects, and otherwise one chosen around it, so that too
    // small and too large buffers occur.
    size_t HostSize(size_t usual) { return input_.Rarely() ? input_.SizeLike(usual) : usual; }

    /// Nothing when the read fails.
    std::optional<Bytes> Read(uint32_t id, uint32_t channel, size_t size) {
        Bytes record(size);
        uint32_t returned = 0;
        const int32_t result =
            NET_SDK_GetDevConfig(login_, id, channel, record.data(), SizeOf(record), &returned, 1);
        // This holds for a failed read as well, since a host may look at the length before the
        // result.
        Require(returned <= size, "the returned length lies within the buffer");
        return result == 1 ? std::optional(std::move(record)) : std::nullopt;
    }

    void Write(uint32_t id, uint32_t channel, size_t usualSize) {
        const Bytes data = input_.Counted(HostSize(usualSize));
        // The copy shows whether the library wrote through the pointer it was given as constant.
        const Bytes before = data;
        const int32_t result = NET_SDK_SetDevConfig(login_, id, channel, data.data(), SizeOf(data), kWaitMs);
        Require(data == before, "a write leaves the host's data alone");
        Require(result != 1 || Accepted(), "a refused write fails");
    }

    void ExpectList(uint32_t recordSize, uint32_t capacity) {
        // Up to two records more than the host has room for. With a capacity of 16 the device may
        // announce 18, and the count must still stop at 16.
        listLength_ = input_.UpTo(capacity + 2);
        payloads_ = {listLength_ * recordSize};
    }

    // Speaks of the last answer only. In a call with several requests, the earlier ones leave no
    // trace here.
    bool Accepted() const { return last_.status == kWireSuccess; }

    void RequireCount(size_t count, size_t capacity, size_t recordSize) const {
        // Rounded up, so that a record of which only a part came counts as begun. A payload of 100
        // bytes with records of 40 gives (100 + 39) / 40 = 3.
        const size_t begun = (last_.payload.size() + recordSize - 1) / recordSize;
        Require(count <= capacity && count <= begun, "a count exceeds neither the room nor what came");
        Require(Accepted() || (last_.status == kStatusNoFile && count == 0), "a refusal brings no records");
    }

    // The sizes in turn come first, and once they are used up the choice is free among payloads_,
    // which must never be empty.
    size_t UsualPayload() {
        if (payloadsInTurn_.empty()) {
            return input_.OneOf(payloads_);
        }
        const size_t size = payloadsInTurn_.back();
        payloadsInTurn_.pop_back();
        return size;
    }

    // Answers one waiting request, and returns false when there is none. It notes in last_ what it
    // sent, which the checks then compare with the library's result.
    bool Answer() {
        const auto request = Network::Instance().TakeRequest(kPort);
        if (!request) {
            return false;
        }
        last_ = {.status = input_.Status(),
                 .value = input_.Mostly(listLength_),
                 .payload = input_.Counted(input_.SizeLike(UsualPayload()))};
        Bytes body = EncodeReply(last_);
        if (input_.Rarely()) {
            // Shorter than even a reply without payload, so its fixed part is incomplete. last_
            // then forgets the status and payload, as the library can't have received them whole.
            body.resize(input_.UpTo(EncodeReply({}).size() - 1));
            last_ = {.status = 0};
        }
        Network::Instance().Deliver(request->line, EncodeFrame(request->ReplyWith(std::move(body))));
        return true;
    }

    Input& input_;
    // This has to stay before peer_, since the order of these lines is the order of construction.
    const DvrHandle login_;
    const ScopedPeer peer_;
    std::vector<uint32_t> payloads_{0};     // the sizes that the library may accept
    std::vector<uint32_t> payloadsInTurn_;  // those of a call with several requests, last first
    uint32_t listLength_ = 0;
    ReplyBody last_{.status = 0};
};

// Only what is listed here is ever run, so a new call needs its entry.
constexpr void (Call::*kCalls[])() = {
    &Call::ReadRecord, &Call::ReadOther,         &Call::ReadList,  &Call::ReadWithData,
    &Call::ReadUsers,  &Call::ReadInformation,   &Call::ReadJson,  &Call::WriteRecord,
    &Call::WriteOther, &Call::SwitchRecording,   &Call::FindFiles, &Call::FindFilesByTime,
    &Call::FindLog,    &Call::FindFaceLibraries, &Call::FindFaces, &Call::FindDevices,
};

}  // namespace
}  // namespace dvrlink::test

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace dvrlink::test;
    StartLibrary();
    Input input(data, size);
    const ScopedCodePage codePage(
        input.OneOf({ScopedCodePage::Utf8, ScopedCodePage::Gbk, ScopedCodePage::Latin1}));
    // Drawn before the Call exists, because its constructor draws from the same input.
    const auto call = input.OneOf(kCalls);
    (Call(input).*call)();
    // The temporary Call has ended with its statement, logout included, so nothing of it still
    // uses the port.
    Network::Instance().Forget(kPort);
    return 0;
}
