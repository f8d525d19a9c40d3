// A whole session through the exports with a hostile device: the login, then any calls of the host while
// every kind of channel may be open. A second device stays logged in beside it and must notice nothing.

#include <algorithm>
#include <chrono>
#include <list>
#include <memory>
#include <thread>

#include "fuzz/support/hostile_device.h"
#include "fuzz/support/library.h"
#include "fuzz/support/require.h"
#include "simulator/protocol.h"
#include "support/temp_folder.h"

namespace dvrlink::test {
namespace {

constexpr uint32_t kWaitMs = 1000;
constexpr size_t kMostSteps = 48;
constexpr size_t kLargestFacePicture = 0x100000;

/// Something that the host has open. Its callbacks have it as their user pointer.
struct Opened {
    // Null for an entry that cannot be closed, which Close then leaves alone.
    DvrBool (*close)(DvrHandle);
    DvrHandle handle = 0;
    // Atomic because a callback may read it on a thread of the library while the host's thread
    // sets it.
    std::atomic<bool> closed = false;
};

// The flag is set only once the stop has returned, so a callback that runs during the stop is
// still allowed.
void RequireOpen(void* user) {
    Require(!static_cast<Opened*>(user)->closed, "no callback follows a stop");
}

int32_t OnData(DvrHandle, uint32_t, const uint8_t* data, uint32_t length, void* user) {
    RequireOpen(user);
    RequireReadable(data, length);
    return 1;
}

// Both data pointers are touched over their full length, so a frame that points to freed or short
// memory shows up here.
int32_t OnFrame(DvrHandle, const FrameInfo* frame, void* user) {
    RequireOpen(user);
    RequireReadable(frame->firstData, frame->firstLength);
    RequireReadable(frame->secondData, frame->secondLength);
    return frame->frameRate != 0 ? 1 : -1;  // lets the input end a playback from within
}

void OnFace(DvrHandle, uint32_t, uint32_t, const uint8_t* data, uint32_t length, void* user) {
    RequireOpen(user);
    RequireReadable(data, length);
    // The bound is 1 MiB, whatever length the device claims.
    Require(length <= kLargestFacePicture, "a face message is bounded");
}

void OnAudio(DvrHandle, const uint8_t* data, uint32_t length, uint8_t, void* user) {
    RequireOpen(user);
    RequireReadable(data, length);
}

void OnProgress(DvrHandle, uint32_t, uint32_t, void* user) {
    RequireOpen(user);
}

void OnUpgrade(DvrHandle, DvrHandle, uint32_t, uint32_t, void* user) {
    RequireOpen(user);
}

// The user pointer is ignored, as this callback belongs to the library and not to something
// opened. The length is tested before the first character is read, so an empty message fails the
// requirement without a read.
void OnMessage(DvrHandle, char* data, uint32_t length, void*) {
    RequireReadable(data, length);
    Require(length == sizeof(DvrAlarmInfo) || (length > 0 && data[0] == '$'),
            "a message is an alarm or a text");
}

void OnAlarmData(DvrHandle, char* data, uint32_t length, void*) {
    RequireReadable(data, length);
    Require(length == sizeof(DvrSmartParam), "alarm data is one record");
}

// Gives the two-argument stop the signature that Opened::close needs.
DvrBool StopTalk(DvrHandle talk) {
    return NET_SDK_StopVoiceCom(talk, 0);
}

/// The folder for the downloads, and a file to send.
class Files {
public:
    Files() { WriteWholeFile(upload_.Path("upload"), Bytes(kUploadSize)); }

    std::string Upload() const { return upload_.Path("upload"); }
    const TempFolder& Downloads() const { return downloads_; }

    // Only the downloads go. The upload is written once, in the constructor, and later runs still
    // need it.
    void Clear() const {
        for (const std::string& name : downloads_.Files()) {
            std::filesystem::remove(downloads_.Path(name));
        }
    }

private:
    static constexpr size_t kUploadSize = 40000;  // two pieces

    // A folder of its own keeps the upload out of reach of Clear.
    TempFolder upload_;
    TempFolder downloads_;
};

// The application that uses the library. Most of its methods make one call with arguments drawn
// from the input and ignore the result, since with such a device both success and failure are
// legitimate. What it opens is noted in opened_, from which UseHandle and Close later pick.
class Host {
public:
    Host(Input& input, const Files& files) : input_(input), files_(files) {}

    // A callback after the logout would find its user pointer freed.
    ~Host() {
        // The logout comes before the files are cleared, and the entries of opened_ are destroyed
        // only after this body, so callbacks during the logout still find them.
        NET_SDK_Logout(login_);
        files_.Clear();
    }

    bool LogIn() {
        // The information is optional: in some runs the library gets a null pointer for it.
        const auto information = input_.Flag() ? std::make_unique<DvrDeviceInfo>() : nullptr;
        SdkErrorCode error = NET_SDK_NOERROR;
        login_ = NET_SDK_Login("127.0.0.1", HostileDevice::kPort, "admin", "secret", information.get(), 0,
                               &error, kWaitMs, 1, nullptr);
        // Holds both ways. As error starts out as NET_SDK_NOERROR, a failed login must have set
        // it, and a successful one must have left no error behind.
        Require((login_ != 0) == (error == NET_SDK_NOERROR), "a login that fails says why");
        return login_ != 0;
    }

    void OpenView() {
        const RealPlayClientInfo client{.channel = Camera(),
                                        .linkMode = input_.UpTo(3) == 3 ? NET_SDK_LINK_MULTICAST : 0U};
        // The handle is used below without a check, so the calls that set the callbacks also meet
        // the handle of a view that failed to open.
        const DvrHandle view = NET_SDK_RealPlay(login_, &client, kWaitMs);
        // A view with callbacks outlives its stop, so they are good until the logout.
        Opened& untilLogout = Add(nullptr);
        if (!input_.Rarely()) {
            NET_SDK_SetRealDataCallBack(view, OnData, &untilLogout);
            NET_SDK_SetRealDataCallBack_EX(view, OnFrame, &untilLogout);
        }
        // A second entry holds the handle and the stop. Closing it marks this entry, which no
        // callback looks at, and leaves the one above open.
        Add(NET_SDK_StopRealPlay).handle = view;
    }

    void OpenFaces() {
        // The entry must exist before the call, because a callback may arrive before the call has
        // returned the handle. The other openers with callbacks keep to the same order.
        Opened& faces = Add(NET_SDK_StopFaceMsg);
        faces.handle = NET_SDK_FaceDetectMsg(login_, OnFace, &faces);
    }

    void OpenTalk() {
        Opened& talk = Add(StopTalk);
        talk.handle = NET_SDK_StartVoiceCom_MR(login_, OnAudio, &talk, input_.UpTo(4), 0, nullptr, nullptr);
    }

    void OpenAlarms() {
        // These channels belong to the login and give no handle to keep, so nothing is added to
        // opened_. CloseAlarms ends them by the login.
        NET_SDK_SetupAlarmChan(login_);
        NET_SDK_SetupSmartParamChan(login_);
    }

    void OpenPlayback() {
        const RecordFileInfo record = Recording();
        Opened& playback = Add(NET_SDK_StopPlayBack);
        // One form hands over raw data and the other whole frames. Only with OnFrame can the
        // playback be ended from within its own callback.
        playback.handle = input_.Flag()
                              ? NET_SDK_PlayBackByName(login_, &record, OnProgress, OnData, &playback)
                              : NET_SDK_PlayBackByName_Ex(login_, &record, nullptr, OnFrame, &playback);
    }

    void OpenDownload() {
        const RecordFileInfo record = Recording();
        // The path is drawn even if the callback form is chosen and has no use for it.
        const std::string path = files_.Downloads().Path(input_.OneOf({"a.avi", "a.h264", "a.jpg"}));
        Opened& download = Add(NET_SDK_StopGetFile);
        download.handle = input_.Flag()
                              ? NET_SDK_GetFileByNameV2(login_, &record, OnProgress, OnData, &download, 0)
                              : NET_SDK_GetFileByName(login_, &record, path.c_str(), OnProgress, &download);
    }

    void OpenRangeDownload() {
        FileSearchCond range{.channel = Camera(), .recordType = input_.Mostly(0), .end = {2030, 1, 1}};
        const std::string folder = files_.Downloads().Path();
        const uint32_t format = input_.UpTo(NET_SDK_FORMAT_MP4);
        Opened& download = Add(NET_SDK_StopGetFile);
        // V3 passes the data to a callback, while V2 and V4 are given a folder.
        switch (input_.UpTo(2)) {
        case 0:
            download.handle = NET_SDK_GetFileByTime_V2(login_, &range, folder.c_str(), input_.Flag(),
                                                       OnProgress, &download, format);
            break;
        case 1:
            download.handle = NET_SDK_GetFileByTime_V3(login_, &range, OnProgress, OnData, &download);
            break;
        default:
            download.handle =
                NET_SDK_GetFileByTime_V4(login_, &range, folder.c_str(), 0, OnProgress, &download, format);
        }
    }

    void OpenPushedUpgrade() {
        // No file is named here. The bytes come from UseHandle, if it happens to pick this entry.
        Opened& upgrade = Add(NET_SDK_CloseUpgradeHandle);
        upgrade.handle = NET_SDK_StartUpgrade(login_, input_.UpTo(255), 0, OnUpgrade, &upgrade);
    }

    void OpenFileUpgrade() {
        // Both functions take the same arguments, so one call below serves either.
        const auto start = input_.OneOf({NET_SDK_Upgrade, NET_SDK_Front_Upgrade});
        Opened& upgrade = Add(NET_SDK_CloseUpgradeHandle);
        upgrade.handle = start(login_, files_.Upload().c_str(), 0, OnUpgrade, &upgrade, 0);
    }

    void OpenMusicUpload() {
        DvrMusicFile music{};
        // std::string::copy writes no terminator. The zeroed structure supplies it, which is why
        // one byte is held back.
        files_.Upload().copy(music.path, sizeof(music.path) - 1);
        Opened& upload = Add(NET_SDK_CloseUpgradeHandle);
        upload.handle = NET_SDK_UpGradeMusicFile(login_, &music, OnUpgrade, &upload);
    }

    void OpenServerUpgrade() {
        const auto offer = std::make_unique<DvrServerUpgrade>();
        // The offer is filled from the device's answer, so the upgrade is started with whatever
        // the device put there. After a failed check there is nothing to start.
        if (NET_SDK_CheckUpgradeFromServer(login_, offer.get(), kWaitMs) == NET_SDK_NOERROR) {
            Opened& upgrade = Add(NET_SDK_CloseUpgradeHandle);
            upgrade.handle = NET_SDK_StartUpgradeFromServer(login_, offer.get(), OnUpgrade, &upgrade);
        }
    }

    /// Each of these calls refuses a handle of another kind.
    void UseHandle() {
        // The handle may be of any kind, or 0 if the entry was closed before or its opening
        // failed. One handle goes through all the calls below.
        const DvrHandle handle = AnyOpened().handle;
        const Bytes data(input_.UpTo(255));
        NET_SDK_PlayBackControl(handle, input_.UpTo(NET_SDK_DOWNLOAD_RESUME), input_.Mostly(50));
        NET_SDK_PauseRealPlay(handle, input_.Flag());
        NET_SDK_VoiceComSendData(handle, data.data(), static_cast<uint32_t>(data.size()));
        NET_SDK_SendUpgradeData(handle, data.data(), static_cast<uint32_t>(data.size()));
        // These two must hold for a wrong handle as well, so an error has to be told by a value
        // within the range.
        Require(NET_SDK_GetDownloadPos(handle) <= 100, "a download's position is a percentage");
        Require(NET_SDK_GetUpgradeState(handle) <= NET_SDK_UPGRADE_FAILED, "an upgrade has a known state");
    }

    void Close() {
        // The handle is exchanged for 0 before the stop runs, so picking the same entry again
        // passes 0 and not an old address.
        Opened& opened = AnyOpened();
        // A handle is an address, which a later stream may be given again.
        if (opened.close && opened.close(std::exchange(opened.handle, 0))) {
            // Only a stop that succeeded promises silence. If it was refused, callbacks may go on
            // and RequireOpen accepts them.
            opened.closed = true;
        }
    }

    void CloseAlarms() {
        NET_SDK_CloseAlarmChan(login_);
        NET_SDK_CloseSmartParamChan(login_);
    }

    void TakeSnapshot() {
        const int32_t channel = input_.OneOf({0, -1});
        if (input_.Rarely()) {
            // The file stays in the downloads folder until the destructor clears it.
            NET_SDK_CatchPic(login_, channel, files_.Downloads().Path("snapshot").c_str());
            return;
        }
        // The lambda brings this call's order and types of arguments into the form that ReadInto
        // expects, as the readers below do too.
        ReadInto(64, [&](void* buffer, uint32_t size, uint32_t* length) {
            return NET_SDK_CatchPicInBuffer(login_, channel, buffer, static_cast<int32_t>(size), length);
        });
    }

    void ReadSerialPort() {
        ReadInto(16, [&](void* buffer, uint32_t size, uint32_t* length) {
            return NET_SDK_SerialRead(login_, 0, buffer, size, length);
        });
    }

    void ReadMusicSettings() {
        ReadInto(sizeof(DvrMusicConfig), [&](void* buffer, uint32_t size, uint32_t* length) {
            return NET_SDK_GetMusicConfig(login_, buffer, size, length, 0);
        });
    }

    void ReadClock() {
        ReadInto(sizeof(DvrTime), [&](void* buffer, uint32_t size, uint32_t* length) {
            return NET_SDK_GetDevConfig(login_, NET_SDK_CONFIG_CLOCK, 0, buffer, size, length, 1);
        });
    }

    void SetClock() {
        const DvrTime time{};
        NET_SDK_SetSystemDateTime(login_, &time);
    }

    void MakeKeyFrame() { NET_SDK_MakeKeyFrame(login_, Camera(), 0); }

    /// What the device lists is what the host later plays and downloads.
    void FindFiles() {
        const FileSearchCond condition{.channel = Camera()};
        std::vector<RecordFileInfo> files(NET_SDK_FILES_PER_PAGE);
        uint32_t count = 0;
        // With no file found, found_ keeps its earlier value.
        NET_SDK_FindFileByName(login_, &condition, files.data(), NET_SDK_FILES_PER_PAGE, &count, kWaitMs);
        if (count > 0) {
            // The count rests on what the device sent. If it exceeds the page, at() throws instead
            // of reading past the vector.
            found_ = files.at(count - 1);
        }
    }

    /// Lets the threads of playbacks, downloads and upgrades have their turn.
    void Linger() { std::this_thread::sleep_for(std::chrono::microseconds(200)); }

private:
    uint32_t Camera() { return input_.Mostly(input_.UpTo(HostileDevice::kCameraCount - 1)); }

    RecordFileInfo Recording() {
        // A copy, so that the drawn channel does not stay in found_.
        RecordFileInfo record = found_;
        record.channel = Camera();
        return record;
    }

    Opened& Add(DvrBool (*close)(DvrHandle)) {
        // The library holds the addresses of these entries as user pointers. A std::list never
        // moves its elements, and none is erased before the host is gone.
        Opened& opened = opened_.emplace_back();
        opened.close = close;
        return opened;
    }

    Opened& AnyOpened() {
        // Counts from the back, so a draw of 0 picks the newest entry. With nothing open yet, an
        // entry with handle 0 and no close function is added, so callers need no special case.
        return opened_.empty() ? Add(nullptr) : *std::next(opened_.rbegin(), input_.UpTo(opened_.size() - 1));
    }

    template <typename Read>
    void ReadInto(size_t usualSize, Read read) {
        // The buffer has just the size that the call is told, which may be too small for the
        // answer. The result of the call is ignored, as the length must fit after a failure too.
        Bytes buffer(input_.SizeLike(usualSize));
        uint32_t length = 0;
        read(buffer.data(), static_cast<uint32_t>(buffer.size()), &length);
        Require(length <= buffer.size(), "the returned length lies within the buffer");
    }

    Input& input_;
    const Files& files_;
    DvrHandle login_ = 0;
    std::list<Opened> opened_;
    // Gives playbacks and downloads a file to name before FindFiles has found one.
    RecordFileInfo found_{.sizeKb = 1, .start = {2024, 2, 28, 0, 23}, .end = {2024, 2, 29, 0, 1}};
};

using Step = void (Host::*)();

// Run once after most logins, while the device answers agreeably, so that the steps that follow
// meet channels that are really open.
constexpr Step kOneOfEachKind[] = {&Host::OpenView,         &Host::OpenFaces,    &Host::OpenTalk,
                                   &Host::OpenAlarms,       &Host::OpenPlayback, &Host::OpenDownload,
                                   &Host::OpenPushedUpgrade};

constexpr Step kCalls[] = {
    &Host::OpenView,        &Host::OpenFaces,       &Host::OpenTalk,          &Host::OpenAlarms,
    &Host::OpenPlayback,    &Host::OpenDownload,    &Host::OpenRangeDownload, &Host::OpenPushedUpgrade,
    &Host::OpenFileUpgrade, &Host::OpenMusicUpload, &Host::OpenServerUpgrade, &Host::CloseAlarms,
    &Host::TakeSnapshot,    &Host::ReadSerialPort,  &Host::ReadMusicSettings, &Host::ReadClock,
    &Host::SetClock,        &Host::MakeKeyFrame,    &Host::FindFiles,
};

// A pool apart from the 19 calls above, so that using and closing handles is not crowded out by
// opening more. UseHandle stands twice to be picked more often.
constexpr Step kUses[] = {&Host::Linger, &Host::UseHandle, &Host::UseHandle, &Host::Close};

/// A sound device with a live view, which lasts through all runs.
class Bystander {
public:
    Bystander() : login_(LogIn(kPort, false, 1)) {
        // Someone has to answer while the view opens. The peer goes away at the end of the
        // constructor.
        const ScopedPeer device([] { return Agree(kPort); });
        const RealPlayClientInfo client{};
        // The view's handle is not kept, so it lasts until the logout. The address of received_
        // goes to the library, so this object must stay where it is.
        NET_SDK_SetRealDataCallBack(NET_SDK_RealPlay(login_, &client, kWaitMs), Collect, &received_);
    }
    ~Bystander() { NET_SDK_Logout(login_); }

    void RequireUndisturbed() {
        const WireFrame video{.command = protocol::kLiveData, .body = ToBytes("video")};
        // The second line to the port is taken as the view's. If it has been lost, at() throws.
        Network::Instance().Deliver(Network::Instance().LinesTo(kPort).at(1), EncodeFrame(video));
        // Taking the bytes also empties the buffer for the next run. Anything that strayed here
        // during the session would stand before "video" and make the comparison fail. The delivery
        // must have reached Collect by now.
        Require(std::exchange(received_, {}) == video.body, "another device's view gets its own bytes");
        const ScopedPeer device([] { return Agree(kPort); });
        Require(NET_SDK_MakeKeyFrame(login_, 0, 0), "another device is still served");
    }

private:
    // Must differ from the hostile device's port, since the network finds lines by port.
    static constexpr uint16_t kPort = 2;

    static int32_t Collect(DvrHandle, uint32_t, const uint8_t* data, uint32_t length, void* user) {
        Append(*static_cast<Bytes*>(user), {data, length});
        return 1;
    }

    Bytes received_;
    const DvrHandle login_;
};

void FuzzSession(Input& input, const Files& files, Bystander& bystander) {
    HostileDevice device(input);
    const ScopedPeer peer([&] { return device.Speak(); });
    // Declared last and so destroyed first: the host logs out while the device and its peer still
    // exist to answer.
    Host host(input, files);
    if (!host.LogIn()) {
        return;
    }
    if (!input.Rarely()) {
        // Ends with this block, before the mixed steps begin.
        const ScopedPeer agreeable([] { return Agree(HostileDevice::kPort); });
        for (const Step open : kOneOfEachKind) {
            (host.*open)();
        }
    }
    // Ends early when the input is used up, and the fixed bound keeps a long input from making a
    // slow run.
    for (size_t step = 0; step < kMostSteps && !input.IsUsedUp(); ++step) {
        if (input.Flag()) {
            // The device speaks here without having been asked, between two calls of the host.
            device.Speak();
        } else {
            (host.*(input.Flag() ? input.OneOf(kCalls) : input.OneOf(kUses)))();
        }
    }
    // Checked before the host logs out, so the hostile session's channels may still be open at
    // this moment.
    bystander.RequireUndisturbed();
}

}  // namespace
}  // namespace dvrlink::test

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace dvrlink::test;
    StartLibrary();
    NET_SDK_SetDVRMessCallBack(OnMessage, nullptr);
    NET_SDK_SetDVRMessDataCallBack(OnAlarmData, nullptr);
    // Both last through all runs. The bystander logs in as it is constructed, so the library must
    // have been started above.
    static const Files files;
    static Bystander bystander;

    Input input(data, size);
    FuzzSession(input, files, bystander);
    // Comes after FuzzSession has returned and the host has logged out, so that the next run does
    // not inherit this one's lines.
    Network::Instance().Forget(HostileDevice::kPort);
    return 0;
}
