/*
 * Times a whole download to disk by the bare reader and by the library, the latter as a raw file
 * and as AVI. Each round runs every contender once and checks its file after the clock has been
 * read, so the checks cost no measured time. Login is left out of the time as well, while opening
 * the stream and writing the file count.
 */
#include <filesystem>
#include <fstream>

#include "bench/bare_client.h"
#include "bench/device.h"
#include "bench/measures.h"
#include "bench/session.h"
#include "support/collector.h"
#include "support/temp_folder.h"

namespace dvrlink::bench {
namespace {

constexpr int kRounds = 3;
// 1024 seconds of 500,000 bytes make 512,000,000 bytes, so a download that takes 2 seconds rates
// 256 MB/s.
constexpr size_t kDownloadSize = kDownloadSeconds * kPacedBytesPerSecond;
constexpr test::Milliseconds kLongestDownload{300'000};

double MegabytesPerSecond(const Stopwatch& stopwatch) {
    return kDownloadSize / 1e6 / stopwatch.Seconds();
}

void CheckRawFile(const std::string& path) {
    Require(std::filesystem::file_size(path) == kDownloadSize, "a raw download has the wrong size");
    const test::Bytes expected = SecondOfVideo();
    test::Bytes second(expected.size());
    std::ifstream file(path, std::ios::binary);
    // The size check above guarantees a whole number of seconds, 1024 of them, so the loop leaves
    // no partial block uncompared at the end.
    while (file.read(reinterpret_cast<char*>(second.data()), std::ssize(second))) {
        Require(second == expected, "a raw download is damaged");
    }
}

void CheckAviFile(const std::string& path) {
    // The RIFF and list headers take 24 bytes and the chunk header 8; the total frame count is 16
    // bytes into the main header. It has to be 1024 * 25 = 25,600.
    constexpr size_t kFrameCountOffset = 48;  // in the main header
    test::Bytes header(kFrameCountOffset + sizeof(uint32_t));
    std::ifstream(path, std::ios::binary).read(reinterpret_cast<char*>(header.data()), std::ssize(header));
    Require(test::ReadU32(header, kFrameCountOffset) == kDownloadSeconds * kPicturesPerSecond &&
                std::filesystem::file_size(path) >= kDownloadSize,
            "an AVI download lacks pictures");
}

double BareRate(uint16_t port, const std::string& path) {
    BareSession session(port);
    const Stopwatch stopwatch;
    const auto connection = session.OpenDownload();
    std::ofstream file(path, std::ios::binary);
    // An empty body means the closing frame or an ended connection. The loop can't tell them
    // apart, but a short file then fails CheckRawFile.
    for (auto body = connection->ReadBody(); !body.empty(); body = connection->ReadBody()) {
        file.write(reinterpret_cast<const char*>(body.data()), std::ssize(body));
    }
    // Closed before the clock is read, so that flushing the stream's buffer is part of the time.
    file.close();
    return MegabytesPerSecond(stopwatch);
}

void OnProgress(DvrHandle, uint32_t, uint32_t positionKb, void* ends) {
    Require(positionKb != NET_SDK_PROGRESS_WRITE_FAILED, "a download could not be written");
    // Ordinary progress is dropped; only the finish wakes the thread that waits in LibraryRate.
    if (positionKb == NET_SDK_PROGRESS_FINISHED) {
        static_cast<test::Collector<uint32_t>*>(ends)->Add(positionKb);
    }
}

double LibraryRate(uint16_t port, const std::string& path) {
    // Declared before the session and so destroyed after it, because the progress callback holds a
    // pointer to it.
    test::Collector<uint32_t> ends;
    const Session session(port);
    const RecordFileInfo recording{.sizeKb = kDownloadSize / 1024};
    const Stopwatch stopwatch;
    const DvrHandle download =
        NET_SDK_GetFileByName(session.Handle(), &recording, path.c_str(), OnProgress, &ends);
    Require(download != 0 && !ends.WaitFor(1, kLongestDownload).empty(), "a download did not finish");
    NET_SDK_StopGetFile(download);
    return MegabytesPerSecond(stopwatch);
}

struct Contender {
    const char* name;
    const char* file;
    double (*download)(uint16_t port, const std::string& path);
    void (*check)(const std::string& path);
    std::vector<double> rates;
};

}  // namespace

void MeasureDownload(uint16_t port, Report& report) {
    report.Section("A download of " + std::to_string(kDownloadSize / 1'000'000) + " MB into the file cache");
    Contender contenders[] = {
        {"bare reader, raw file", "bare.h264", BareRate, CheckRawFile},
        {"library, raw file", "library.h264", LibraryRate, CheckRawFile},
        {"library, AVI", "library.avi", LibraryRate, CheckAviFile},
    };
    for (int round = 0; round < kRounds; ++round) {
        for (Contender& contender : contenders) {
            const test::TempFolder folder;
            contender.rates.push_back(contender.download(port, folder.Path(contender.file)));
            contender.check(folder.Path(contender.file));
        }
    }
    for (const Contender& contender : contenders) {
        report.Figure(contender.name, Median(contender.rates), "MB/s");
    }
}

}  // namespace dvrlink::bench
