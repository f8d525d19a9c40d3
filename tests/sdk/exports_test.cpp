#include <algorithm>
#include <set>

#include "sdk/stream_fixture.h"
#include "support/temp_folder.h"

// What all 112 exports make of handles and pointers that are no good, and how wide their arguments are.
namespace dvrlink::test {
namespace {

constexpr SdkErrorCode kUntouched = 1;

struct Outcome {
    int64_t result = 0;
    SdkErrorCode lastError = kUntouched;
};

/// Makes the call after each of two different failures, so that keeping a code differs from storing it.
template <typename Call>
void Expect(const Outcome& expected, Call call) {
    const LanInitDevParam settings{};
    for (const LanInitDevParam* refused : {static_cast<const LanInitDevParam*>(nullptr), &settings}) {
        const SdkErrorCode earlier = NET_SDK_SetInitDev(0, 0, refused, 0, 0);
        ASSERT_EQ(NET_SDK_GetLastError(), refused ? -10007 : -10002);
        EXPECT_EQ(static_cast<int64_t>(call()), expected.result);
        EXPECT_EQ(NET_SDK_GetLastError(), expected.lastError == kUntouched ? earlier : expected.lastError);
    }
}

/// Blank arguments are null and 0; filled ones are a buffer and 1. A callback is always null.
enum class Arguments { kBlank, kFilled };

template <typename T>
T MakeArgument(Arguments arguments) {
    static std::array<uint64_t, 8192> buffer;
    if constexpr (std::is_integral_v<T>) {
        return arguments == Arguments::kFilled;
    } else if constexpr (std::is_function_v<std::remove_pointer_t<T>>) {
        return nullptr;
    } else {
        return static_cast<T>(arguments == Arguments::kFilled ? static_cast<void*>(buffer.data()) : nullptr);
    }
}

template <typename T>
char WidthOf() {
    if constexpr (std::is_void_v<T>) {
        return '0';
    } else {
        return std::is_pointer_v<T> ? 'p' : static_cast<char>('0' + sizeof(T));
    }
}

/// An export, and the widths that a host's own declaration gives it: "4:8p1" returns four bytes and takes
/// eight bytes, a pointer and one byte.
struct Export {
    template <typename R, typename... Parameters>
    Export(const char* exportName, R (*function)(Parameters...), const char* hostWidths)
        : name(exportName), expectedWidths(hostWidths), widths{WidthOf<R>(), ':', WidthOf<Parameters>()...} {
        if constexpr (!std::is_void_v<R>) {
            call = [function]([[maybe_unused]] DvrHandle handle, [[maybe_unused]] Arguments arguments) {
                std::tuple<Parameters...> values{MakeArgument<Parameters>(arguments)...};
                if constexpr (std::is_same_v<std::tuple_element_t<0, std::tuple<Parameters..., int>>,
                                             DvrHandle>) {
                    std::get<0>(values) = handle;
                }
                return static_cast<int64_t>(std::apply(function, values));
            };
        }
    }

    std::string name;
    std::string expectedWidths;
    std::string widths;
    std::function<int64_t(DvrHandle, Arguments)> call;
};

#define EXPORT(name, widths) Export(#name, NET_SDK_##name, widths)

enum Kind { kLogin, kView, kFace, kPlayback, kDownload, kUpgrade, kTalk, kKindCount };

struct Range {
    DvrHandle first;
    DvrHandle last;
};

struct HandleRow {
    Export function;
    Kind kind = kLogin;
    std::vector<Range> reserved;
    int64_t ifReserved = 0;
    Outcome ifUnknown = {0, -10003};

    bool Reserves(DvrHandle handle) const {
        return std::ranges::any_of(reserved, [=](Range r) { return handle >= r.first && handle <= r.last; });
    }
};

const std::vector<HandleRow>& HandleRows() {
    constexpr Range kLow = {1, 1000};
    constexpr Range kHigh = {3001, 5000};
    constexpr Range kAll = {1, 5000};
    static const std::vector<HandleRow> rows = {
        {EXPORT(Logout, "4:8"), kLogin, {{0, 1000}, kHigh}, 1},
        {EXPORT(SetupAlarmChan, "4:8")},
        {EXPORT(CloseAlarmChan, "4:8")},
        {EXPORT(SetupSmartParamChan, "4:8")},
        {EXPORT(CloseSmartParamChan, "4:8")},

        {EXPORT(RealPlay, "8:8p4"), kLogin, {kLow, kHigh}, 0},
        {EXPORT(StopRealPlay, "4:8"), kView, {kAll}, 1},
        {EXPORT(PauseRealPlay, "4:81"), kView},
        {EXPORT(SetRealDataCallBack, "4:8pp"), kView, {kAll}, 1},
        {EXPORT(DelRealDataCallBack, "4:8pp"), kView, {kAll}, 1},
        {EXPORT(SetRealDataCallBack_EX, "4:8pp"), kView, {kAll}, 1},
        {EXPORT(DelRealDataCallBack_EX, "4:8pp"), kView, {kAll}, 1},
        {EXPORT(MakeKeyFrame, "4:844")},
        {EXPORT(CatchPic, "4:84p")},
        {EXPORT(CatchPicInBuffer, "4:84p4p")},
        {EXPORT(PTZControl, "4:8444441"), kLogin, {kLow, {3001, 4000}}, 1},
        {EXPORT(FaceDetectMsg, "8:8pp"), kLogin, {kLow}, 0},
        {EXPORT(StopFaceMsg, "4:8"), kFace, {{1, 999}}, 0, {0, -10007}},

        {EXPORT(FindFileByName, "4:8pp4p4"), kLogin, {kLow, kHigh}, 0},
        {EXPORT(FindFileByTime, "4:8pp4"), kLogin, {kLow}, 0},
        {EXPORT(FindDVRLog, "4:8pp4")},
        {EXPORT(PlayBackByName, "8:8pppp"), kLogin, {kLow}, 0},
        {EXPORT(PlayBackByName_Ex, "8:8pppp"), kLogin, {kLow}, 0},
        {EXPORT(PlayBackByTime, "8:8ppppp"), kLogin, {kLow, kHigh}, 0},
        {EXPORT(PlayBackByTime_Ex, "8:8ppppp"), kLogin, {kLow}, 0},
        {EXPORT(StopPlayBack, "4:8"), kPlayback, {kAll}, 1},
        {EXPORT(PlayBackControl, "4:844"), kPlayback, {{2, 1000}, kHigh}, 1},
        {EXPORT(GetFileByName, "8:8pppp"), kLogin, {kLow, {3001, 4000}}, 0},
        {EXPORT(GetFileByNameV2, "8:8pppp4")},
        {EXPORT(GetFileByTime, "8:8pp1pp")},
        {EXPORT(GetFileByTime_V2, "8:8pp1pp4")},
        {EXPORT(GetFileByTime_V3, "8:8pppp")},
        {EXPORT(GetFileByTime_V4, "8:8pp1pp4")},
        {EXPORT(StopGetFile, "4:8"), kDownload, {{1, 4000}}, 1},
        {EXPORT(GetDownloadPos, "4:8"), kDownload, {}, 0, {-10003, -10003}},

        {EXPORT(GetDevConfig, "4:844p4p4")},
        {EXPORT(GetDevConfigV2, "4:844p4p4p4")},
        {EXPORT(SetDevConfig, "4:844p44")},
        {EXPORT(GetDevConfigEx, "4:8pppp4")},
        {EXPORT(DebugTest, "4:844p4p4p4")},
        {EXPORT(GetOEMInfo, "4:8p")},
        {EXPORT(GetBPSInfo, "4:8p")},
        {EXPORT(StartDVRRecord, "4:844")},
        {EXPORT(StopDVRRecord, "4:84")},
        {EXPORT(SetSystemDateTime, "4:8p")},
        {EXPORT(GetDVRWorkState, "4:8p")},
        {EXPORT(ControlDVR, "4:844"), kLogin, {kLow}, 0},
        {EXPORT(ClickKey, "4:8p")},
        {EXPORT(ClickMouse, "4:8p")},
        {EXPORT(StorageManage, "4:8p")},
        {EXPORT(SendNetAlarmMsg, "4:8p")},
        {EXPORT(GetFDLibBaseCfg, "4:8p")},
        {EXPORT(FDSearch, "4:8pp")},
        {EXPORT(SearchDeviceByRemote, "4:84p4")},

        {EXPORT(SerialWrite, "4:84p4")},
        {EXPORT(SerialRead, "4:84p4p")},
        {EXPORT(GetMusicConfig, "4:8p4p4")},
        {EXPORT(SetMusicConfig, "4:84p44")},
        {EXPORT(Upgrade, "8:8p4pp4")},
        {EXPORT(StartUpgrade, "8:844pp")},
        {EXPORT(Front_Upgrade, "8:8p4pp4")},
        {EXPORT(StartUpgradeFromServer, "8:8ppp")},
        {EXPORT(UpGradeMusicFile, "8:8ppp")},
        {EXPORT(CheckUpgradeFromServer, "4:8p4"), kLogin, {}, 0, {-1, -10003}},
        {EXPORT(GetUpgradeState, "4:8"), kUpgrade, {}, 0, {-10003, -10003}},
        {EXPORT(CloseUpgradeHandle, "4:8"), kUpgrade},
        {EXPORT(SendUpgradeData, "4:8p4"), kUpgrade, {}, 0, {-10003, -10003}},

        {EXPORT(StartVoiceCom_MR, "8:8pp44pp"), kLogin, {kLow, kHigh}, 0},
        {EXPORT(VoiceComSendData, "4:8p4"), kTalk, {{1, 2000}, kHigh}, 1, {0, -1}},
        {EXPORT(StopVoiceCom, "4:84"), kTalk, {{1, 4000}}, 0, {0, -1}},
        {EXPORT(SetTalkMode, "4:8p")},
    };
    return rows;
}

/// Those that give the same whatever their arguments and the library's state.
struct FixedRow {
    Export function;
    int64_t result = 0;
};

const std::vector<FixedRow>& FixedRows() {
    static const std::vector<FixedRow> rows = {
        {EXPORT(SetDVRMessCallBack, "4:pp"), 1},
        {EXPORT(SetDVRMessDataCallBack, "4:pp"), 1},
        {EXPORT(SetConnectTime, "4:44"), 1},
        {EXPORT(StopSearch, "4:"), 1},
        {EXPORT(StopAlarmCenterListen, "4:")},
        {EXPORT(SetDevConfigEx, "4:8884")},
        {EXPORT(EnableAudioSend, "4:81")},
        {EXPORT(CloseMusicUpgradeHandle, "4:4")},
        {EXPORT(InitTUTK, "4:")},
        {EXPORT(InitXRVN, "4:")},
        {EXPORT(InitTrelk, "4:8884"), -1},
        {EXPORT(TrelkStatusChangeCallback, "4:88")},
        {EXPORT(GetIDPreStatus, "4:8")},
        {EXPORT(AddPreLink, "4:8")},
        {EXPORT(InitDana, "4:8")},
        {EXPORT(DanaLoginUser, "4:888")},
        {EXPORT(DanaGetDeviceList, "4:844")},
        {EXPORT(InitAli, "4:")},
        {EXPORT(AliLoginUser, "4:888")},
        {EXPORT(AliGetDeviceList, "4:8")},
        {EXPORT(ExitAli, "4:")},
        {EXPORT(Registered, "4:8")},
        {EXPORT(UserRegCheck, "4:888")},
        {EXPORT(ForgetPwd, "4:8")},
        {EXPORT(ForgetPwdCheck, "4:888")},
        {EXPORT(AddDevice, "4:88")},
        {EXPORT(DecDevice, "4:8")},
        {EXPORT(DeviceEdit, "4:88")},
        {EXPORT(DeviceShare, "4:8884")},
    };
    return rows;
}

/// The rest are called one by one. A search that is started broadcasts, and is left to the LAN's tests.
std::vector<Export> OtherExports() {
    return {
        EXPORT(Init, "4:pp"),
        EXPORT(Cleanup, "4:"),
        EXPORT(GetLastError, "4:"),
        EXPORT(Login, "8:p2ppp4p44p"),
        EXPORT(Free, "4:p"),
        EXPORT(MD5Encrypt, "0:pp"),
        EXPORT(StartAlarmCenterListen, "4:488"),
        EXPORT(SearchDevice, "4:p4p4p4"),
        EXPORT(StartSearch, "4:ppp4"),
        EXPORT(SetConfigOverNet, "4:44p44p4"),
        EXPORT(SetInitDev, "4:44p44"),
        EXPORT(GetDDNSInfo, "4:pp4p"),
    };
}

void ExpectOfHandle(const Export& function, DvrHandle handle, const Outcome& expected) {
    SCOPED_TRACE(testing::Message() << function.name << " of " << handle);
    for (const Arguments arguments : {Arguments::kBlank, Arguments::kFilled}) {
        Expect(expected, [&] { return function.call(handle, arguments); });
    }
}

void ExpectReservedAndUnknownHandlesRefused() {
    // Both sides of every edge, and reserved values that are not so in all of their 64 bits.
    constexpr DvrHandle kProbes[] = {0,    1,    2,    999,  1000, 1001,        2000,        2001,      3000,
                                     3001, 4000, 4001, 5000, 5001, 0x100000001, 0x100000BB9, UINT64_MAX};
    for (const HandleRow& row : HandleRows()) {
        for (const DvrHandle handle : kProbes) {
            ExpectOfHandle(row.function, handle,
                           row.Reserves(handle) ? Outcome{row.ifReserved} : row.ifUnknown);
        }
    }
}

void ExpectResultsThatNeedNoHandle() {
    for (const FixedRow& row : FixedRows()) {
        ExpectOfHandle(row.function, UINT64_MAX, {row.result});
    }
    Expect({0}, [] { return NET_SDK_Free(nullptr); });
    Expect({0, -10002}, [] { return NET_SDK_SearchDevice(nullptr, 0, nullptr, 0, kLoopback, 0); });
    Expect({-10002, -10002}, [] { return NET_SDK_SetConfigOverNet(20, 0, nullptr, 144, 0, kLoopback, 0); });
    Expect({-10002, -10002}, [] { return NET_SDK_SetInitDev(151, 0, nullptr, 156, 0); });
    Expect({0}, [] { return NET_SDK_GetDDNSInfo(nullptr, nullptr, 0, nullptr); });

    std::string digest(8, '#');
    NET_SDK_MD5Encrypt(nullptr, "text");
    NET_SDK_MD5Encrypt(digest.data(), nullptr);
    EXPECT_EQ(digest, "########");
}

DvrHandle LogInAs(const char* address, const char* userName, const char* password) {
    return NET_SDK_Login(address, 1, userName, password, nullptr, 0, nullptr, 0, 0, nullptr);
}

int32_t TakeData(DvrHandle, uint32_t, const uint8_t*, uint32_t, void*) {
    return 1;
}

int32_t TakeFrame(DvrHandle, const FrameInfo*, void*) {
    return 1;
}

using Handles = std::array<DvrHandle, kKindCount>;

Handles OpenOneOfEachKind(DvrHandle login) {
    static int user = 0;
    const RecordFileInfo record{.sizeKb = 1};
    const Handles handles = {login,
                             OpenView(login),
                             NET_SDK_FaceDetectMsg(login, nullptr, nullptr),
                             NET_SDK_PlayBackByName(login, &record, nullptr, TakeData, &user),
                             NET_SDK_GetFileByNameV2(login, &record, nullptr, TakeData, &user, 0),
                             NET_SDK_StartUpgrade(login, 10, 0, nullptr, nullptr),
                             NET_SDK_StartVoiceCom_MR(login, nullptr, nullptr, 0, 0, nullptr, nullptr)};
    EXPECT_GT(std::ranges::min(handles), 5000U);
    return handles;
}

void CloseOneByOne(const Handles& handles) {
    EXPECT_EQ(NET_SDK_StopRealPlay(handles[kView]), 1);
    EXPECT_EQ(NET_SDK_StopFaceMsg(handles[kFace]), 1);
    EXPECT_EQ(NET_SDK_StopPlayBack(handles[kPlayback]), 1);
    EXPECT_EQ(NET_SDK_StopGetFile(handles[kDownload]), 1);
    EXPECT_EQ(NET_SDK_CloseUpgradeHandle(handles[kUpgrade]), 1);
    EXPECT_EQ(NET_SDK_StopVoiceCom(handles[kTalk], 0), 1);
    EXPECT_EQ(NET_SDK_Logout(handles[kLogin]), 1);
}

TEST(Exports, AllHaveTheWidthsThatHostsCallThemWith) {
    std::vector<Export> all = OtherExports();
    std::ranges::transform(HandleRows(), std::back_inserter(all), &HandleRow::function);
    std::ranges::transform(FixedRows(), std::back_inserter(all), &FixedRow::function);
    std::set<std::string> names;
    for (const Export& function : all) {
        EXPECT_EQ(function.widths, function.expectedWidths) << function.name;
        names.insert(function.name);
    }
    EXPECT_EQ(names.size(), 112U);
}

TEST(Exports, ReservedAndUnknownHandlesGiveTheSameBeforeDuringAndAfterTheLibrarysLife) {
    const auto expectStopped = [](const char* when) {
        SCOPED_TRACE(when);
        ExpectReservedAndUnknownHandlesRefused();
        ExpectResultsThatNeedNoHandle();
        Expect({0, -10001}, [] { return LogInAs(kLoopback, "admin", "secret"); });
        Expect({1, 0}, NET_SDK_Cleanup);
    };
    expectStopped("before");
    {
        const Session session;
        OpenOneOfEachKind(session.login);
        ExpectReservedAndUnknownHandlesRefused();
        ExpectResultsThatNeedNoHandle();
        Expect({1}, [] { return NET_SDK_Init(nullptr, nullptr); });
        Expect({1}, [] { return NET_SDK_StartAlarmCenterListen(0, 0, 0); });
    }
    expectStopped("after");
    const ScopedLibrary restoresTheSettings;
}

TEST(Exports, AHandleOfAnotherKindIsUnknownAndComesToNoHarm) {
    const Session session;
    const Handles handles = OpenOneOfEachKind(session.login);
    for (const HandleRow& row : HandleRows()) {
        for (const DvrHandle handle : handles) {
            if (handle != handles[row.kind]) {
                ExpectOfHandle(row.function, handle, row.ifUnknown);
            }
        }
    }
    CloseOneByOne(handles);
}

TEST(Exports, AHandleIsUnknownOnceItHasEnded) {
    const std::function<void(const Handles&)> endings[] = {
        CloseOneByOne,
        [](const Handles& handles) { NET_SDK_Logout(handles[kLogin]); },
        [](const Handles&) { NET_SDK_Cleanup(); },
    };
    for (const auto& end : endings) {
        SCOPED_TRACE(&end - endings);
        const Session session;
        const Handles handles = OpenOneOfEachKind(session.login);
        end(handles);
        for (const HandleRow& row : HandleRows()) {
            ExpectOfHandle(row.function, handles[row.kind], row.ifUnknown);
        }
    }
}

/// Calls an export with each of the numbered arguments null in turn.
template <size_t... kNulls, typename R, typename... Parameters>
void ExpectOfNulls(const char* name, const Outcome& expected, R (*function)(Parameters...),
                   std::type_identity_t<Parameters>... values) {
    const auto expectOfNull = [&]<size_t kNull>(std::integral_constant<size_t, kNull>) {
        SCOPED_TRACE(testing::Message() << name << " without argument " << kNull);
        std::tuple<Parameters...> arguments{values...};
        std::get<kNull>(arguments) = nullptr;
        Expect(expected, [&] { return std::apply(function, arguments); });
    };
    (expectOfNull(std::integral_constant<size_t, kNulls>()), ...);
}

#define NAMED(name, expected) #name, expected, NET_SDK_##name

constexpr Outcome kBadParameter = {0, -10002};
constexpr Outcome kBadParameterAsResult = {-10002, -10002};
constexpr Outcome kSilentFailure = {0};

/// A login on which the calls must send nothing.
class NullPointers : public testing::Test {
protected:
    void TearDown() override {
        EXPECT_EQ(NET_SDK_MakeKeyFrame(login_, 0, 0), 1);
        EXPECT_EQ(session_.device.WaitFor(1562).requestId, 0U);
        EXPECT_EQ(session_.device.AcceptedConnections(), 1U);
    }

    const Session session_;
    const DvrHandle login_ = session_.login;
    uint8_t bytes_[1024] = {};
    uint32_t size_ = 0;
};

TEST_F(NullPointers, InLoginsAndStreams) {
    const TempFolder temporary;
    const std::string folderPath = temporary.Path();
    const char* folder = folderPath.c_str();
    const RecordFileInfo record{};
    FileSearchCond range{};
    void* user = bytes_;
    ExpectOfNulls<0, 1, 2>("Login", kBadParameter, LogInAs, kLoopback, "admin", "secret");
    ExpectOfNulls<1>(NAMED(RealPlay, kBadParameter), login_, nullptr, 0);
    ExpectOfNulls<1>(NAMED(SetTalkMode, kBadParameter), login_, nullptr);
    ExpectOfNulls<1, 3, 4>(NAMED(PlayBackByName, kBadParameter), login_, &record, nullptr, TakeData, user);
    ExpectOfNulls<1, 3, 4>(NAMED(PlayBackByName_Ex, kBadParameter), login_, &record, nullptr, TakeFrame,
                           user);
    ExpectOfNulls<1, 2>(NAMED(PlayBackByTime, kBadParameter), login_, &range, TakeData, user, nullptr, user);
    ExpectOfNulls<1, 2, 3>(NAMED(PlayBackByTime_Ex, kBadParameter), login_, &range, TakeFrame, user, nullptr,
                           user);
    ExpectOfNulls<1, 2>(NAMED(GetFileByName, kBadParameter), login_, &record, folder, nullptr, user);
    ExpectOfNulls<1, 3>(NAMED(GetFileByNameV2, kBadParameter), login_, &record, nullptr, TakeData, user, 0);
    ExpectOfNulls<1, 2>(NAMED(GetFileByTime, kBadParameter), login_, &range, folder, 0, nullptr, user);
    ExpectOfNulls<1, 2>(NAMED(GetFileByTime_V2, kBadParameter), login_, &range, folder, 0, nullptr, user, 0);
    ExpectOfNulls<1, 3>(NAMED(GetFileByTime_V3, kBadParameter), login_, &range, nullptr, TakeData, user);
    ExpectOfNulls<1, 2>(NAMED(GetFileByTime_V4, kBadParameter), login_, &range, folder, 0, nullptr, user, 0);
}

TEST_F(NullPointers, InSearches) {
    const FileSearchCond byName{};
    const FileTimeSearchCond byTime{};
    const LogSearchCond inLog{};
    RecordFileInfo file{};
    const auto files = std::make_unique<DvrFileTimeList>();
    const auto log = std::make_unique<DvrLogList>();
    const auto faces = std::make_unique<DvrFaceSearchResult>();
    constexpr Outcome kAsIfUnknown = {0, -10003};
    ExpectOfNulls<1, 2, 4>(NAMED(FindFileByName, kSilentFailure), login_, &byName, &file, 0, &size_, 0);
    ExpectOfNulls<1, 2>(NAMED(FindFileByTime, kSilentFailure), login_, &byTime, files.get(), 0);
    ExpectOfNulls<1>(NAMED(FindDVRLog, kSilentFailure), login_, &inLog, log.get(), 20484);
    ExpectOfNulls<2>(NAMED(FindDVRLog, kBadParameter), login_, &inLog, log.get(), 20484);
    ExpectOfNulls<1>(NAMED(FDSearch, kSilentFailure), login_, nullptr, faces.get());
    ExpectOfNulls<2>(NAMED(SearchDeviceByRemote, kAsIfUnknown), login_, 0, nullptr, 0);
}

TEST_F(NullPointers, InConfigurationsAndCommands) {
    char* reply = nullptr;
    constexpr Outcome kNoDataAsResult = {-1, -1};
    constexpr Outcome kNoData = {0, -1};
    ExpectOfNulls<3, 5>(NAMED(GetDevConfig, kBadParameterAsResult), login_, 43, 0, bytes_, 8, &size_, 1);
    ExpectOfNulls<3, 7>(NAMED(GetDevConfigV2, kBadParameterAsResult), login_, 14, 0, bytes_, 8, bytes_, 4,
                        &size_, 1);
    ExpectOfNulls<3>(NAMED(SetDevConfig, kNoDataAsResult), login_, 43, 0, nullptr, 8, 0);
    ExpectOfNulls<1, 3, 4>(NAMED(GetDevConfigEx, kBadParameterAsResult), login_, "uri", "{}", &reply, &size_,
                           1);
    ExpectOfNulls<5, 7>(NAMED(DebugTest, kBadParameter), login_, 2, 43, nullptr, 0, bytes_, 8, &size_, 1);
    ExpectOfNulls<3>(NAMED(DebugTest, kNoData), login_, 0, 43, nullptr, 8, bytes_, 8, &size_, 1);
    ExpectOfNulls<1>(NAMED(GetOEMInfo, kSilentFailure), login_, nullptr);
    ExpectOfNulls<1>(NAMED(GetBPSInfo, kSilentFailure), login_, nullptr);
    ExpectOfNulls<1>(NAMED(SetSystemDateTime, kNoData), login_, nullptr);
    ExpectOfNulls<1>(NAMED(GetDVRWorkState, kBadParameter), login_, nullptr);
    ExpectOfNulls<1>(NAMED(ClickKey, kBadParameter), login_, nullptr);
    ExpectOfNulls<1>(NAMED(ClickMouse, kBadParameter), login_, nullptr);
    ExpectOfNulls<1>(NAMED(SendNetAlarmMsg, kBadParameter), login_, nullptr);
    ExpectOfNulls<1>(NAMED(StorageManage, kBadParameterAsResult), login_, nullptr);
}

TEST_F(NullPointers, InControlRequestsAndUpgrades) {
    ExpectOfNulls<2>(NAMED(CatchPic, kSilentFailure), login_, 0, nullptr);
    ExpectOfNulls<2, 4>(NAMED(CatchPicInBuffer, kSilentFailure), login_, 0, bytes_, 4, &size_);
    ExpectOfNulls<2>(NAMED(SerialWrite, kSilentFailure), login_, 0, nullptr, 4);
    ExpectOfNulls<2, 4>(NAMED(SerialRead, kSilentFailure), login_, 0, bytes_, 4, &size_);
    ExpectOfNulls<1, 3>(NAMED(GetMusicConfig, kSilentFailure), login_, bytes_, 1024, &size_, 0);
    ExpectOfNulls<2>(NAMED(SetMusicConfig, kSilentFailure), login_, 0, nullptr, 0, 0);
    ExpectOfNulls<1>(NAMED(Upgrade, kBadParameter), login_, nullptr, 0, nullptr, nullptr, 0);
    ExpectOfNulls<1>(NAMED(Front_Upgrade, kBadParameter), login_, nullptr, 0, nullptr, nullptr, 0);
    ExpectOfNulls<1>(NAMED(StartUpgradeFromServer, kBadParameter), login_, nullptr, nullptr, nullptr);
    ExpectOfNulls<1>(NAMED(UpGradeMusicFile, kBadParameter), login_, nullptr, nullptr, nullptr);
}

TEST(Exports, NoDataIsSentOnATalkOrAnUpgradeFromANullPointer) {
    const Session session;
    const Handles handles = OpenOneOfEachKind(session.login);
    Expect({0, -1}, [&] { return NET_SDK_VoiceComSendData(handles[kTalk], nullptr, 4); });
    Expect({-1, -10002}, [&] { return NET_SDK_SendUpgradeData(handles[kUpgrade], nullptr, 4); });
}

}  // namespace
}  // namespace dvrlink::test
