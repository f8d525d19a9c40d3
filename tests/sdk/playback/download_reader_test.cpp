#include "quendle/stand_in_reader.h"
#include "sdk/playback/recording_host.h"
#include "support/temp_folder.h"

namespace dvrlink::test {
namespace {

TEST(DownloadReader, AnAviWithoutAFrameReaderCannotBeCreated) {
    const TempFolder folder;
    RecordingHost host;
    Session session;
    const Recording recording = Minute(0, PatternBytes(2000));
    session.device.AddRecording(recording);
    const RecordFileInfo info = InfoOf(recording);
    const std::function<DvrHandle()> downloads[] = {
        [&] {
            return NET_SDK_GetFileByName(session.login, &info, folder.Path("a.avi").c_str(),
                                         RecordingHost::OnProgress, &host);
        },
        [&] {
            FileSearchCond range = RestOfTheDay();
            return NET_SDK_GetFileByTime_V2(session.login, &range, folder.Path().c_str(), 0,
                                            RecordingHost::OnProgress, &host, 1);
        },
        [&] {
            FileSearchCond range = RestOfTheDay();
            return NET_SDK_GetFileByTime_V4(session.login, &range, folder.Path().c_str(), 0,
                                            RecordingHost::OnProgress, &host, 1);
        },
    };
    {
        const ScopedStandIn reader({.refusesReaders = true});
        for (const auto& download : downloads) {
            SCOPED_TRACE(&download - downloads);
            EXPECT_EQ(ErrorOf(download()), -11402);
            EXPECT_TRUE(folder.Files().empty());
        }
    }
    EXPECT_NE(downloads[0](), 0U);
}

}  // namespace
}  // namespace dvrlink::test
