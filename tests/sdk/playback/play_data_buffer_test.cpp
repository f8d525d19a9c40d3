/*
 * Checks the buffer that stands between a writer of stream data and its reader, and the requests
 * it makes of the sender as it fills and drains. The fixture logs each request as a word, so a
 * test compares their order as well as the bytes. Writes run on a second thread where they are
 * meant to block, and reading, seeking or closing sets them free.
 */
#include "sdk/playback/play_data_buffer.h"

#include <gmock/gmock.h>

#include <future>

#include "support/bytes.h"
#include "support/collector.h"

namespace dvrlink::test {
namespace {

using testing::ElementsAre;
using Kind = CPlayDataBuffer::Piece::Kind;

constexpr size_t kMegabyte = 1 << 20;

class PlayDataBuffer : public testing::Test {
protected:
    // Read may give less than asked for, so this goes on until the count is reached. Ask only for
    // bytes that are or will be written, since a piece without data does not advance the loop.
    Bytes Take(size_t count) {
        Bytes taken(count);
        for (size_t done = 0; done < count;) {
            const auto piece = buffer_.Read(std::span(taken).subspan(done));
            buffer_.Consume(piece);
            done += piece.data.size();
        }
        return taken;
    }

    bool Seek(bool succeeds = true) {
        return buffer_.Seek([&] { requests_.Add("restart"); },
                            [&] {
                                requests_.Add("seek");
                                return succeeds;
                            });
    }

    /// Returns once the buffer is full, with the rest of the block still to be written.
    std::future<void> Overfill(const Bytes& block) {
        // The task refers to the caller's block, which must therefore be declared before the
        // returned future. Destroying that future waits for the write to end.
        auto writer = std::async(std::launch::async, [&] { buffer_.Write(block); });
        EXPECT_THAT(requests_.WaitFor(1), ElementsAre("pause"));
        return writer;
    }

    Collector<std::string> requests_;
    CPlayDataBuffer buffer_{[this](bool pause) {
        requests_.Add(pause ? "pause" : "resume");
        return true;
    }};
};

TEST_F(PlayDataBuffer, PausesAtFourMegabytesAndResumesAtOne) {
    buffer_.Write(Bytes(4 * kMegabyte - 1));
    EXPECT_THAT(requests_.Items(), ElementsAre());
    buffer_.Write(Bytes(1));
    EXPECT_THAT(requests_.Items(), ElementsAre("pause"));
    // A pause does not stop the writer at once: another megabyte is still taken, without blocking
    // and without a second pause.
    buffer_.Write(Bytes(kMegabyte));
    // Leaves one byte more than a megabyte, so the resume is due only with the next byte.
    Take(4 * kMegabyte - 1);
    EXPECT_THAT(requests_.Items(), ElementsAre("pause"));
    Take(1);
    EXPECT_THAT(requests_.Items(), ElementsAre("pause", "resume"));
}

TEST_F(PlayDataBuffer, WriterWaitsForRoomAndLosesNothing) {
    const Bytes stream = PatternBytes(13 * kMegabyte);
    const auto writer = Overfill(stream);
    const Bytes first = Take(1001);
    EXPECT_TRUE(Concat({first, Take(stream.size() - first.size())}) == stream);
}

TEST_F(PlayDataBuffer, SeekEndsTheWaitAndDropsAllThatCameBefore) {
    const Bytes stream(11 * kMegabyte, 1);
    const auto writer = Overfill(stream);
    Bytes space(10);
    const auto overtaken = buffer_.Read(space);

    EXPECT_TRUE(Seek());
    writer.wait();
    // The full buffer had already paused the sender, so the seek adds no pause of its own.
    EXPECT_THAT(requests_.Items(), ElementsAre("pause", "seek", "resume"));

    buffer_.Write(Bytes{2, 3});
    EXPECT_FALSE(buffer_.IsCurrent(overtaken));
    // Must have no effect. If it counted, it would remove the bytes written after the seek.
    buffer_.Consume(overtaken);
    EXPECT_EQ(Take(2), (Bytes{2, 3}));
}

TEST_F(PlayDataBuffer, CloseEndsTheWaitAndTheReading) {
    const Bytes stream(11 * kMegabyte);
    const auto writer = Overfill(stream);
    buffer_.Close();
    writer.wait();
    EXPECT_EQ(buffer_.Read({}).kind, Kind::Closed);
}

TEST_F(PlayDataBuffer, FailedSeekKeepsTheDataAndTheEnd) {
    buffer_.Write(Bytes{1});
    buffer_.Finish();
    EXPECT_FALSE(Seek(false));
    // The restart is requested because the stream had finished; the seek of an unfinished one goes
    // without it.
    EXPECT_THAT(requests_.Items(), ElementsAre("restart", "pause", "seek", "resume"));
    EXPECT_EQ(Take(1), Bytes{1});
    EXPECT_EQ(buffer_.Read({}).kind, Kind::End);
}

TEST_F(PlayDataBuffer, DrainingDoesNotEndTheHostsPause) {
    buffer_.Write(Bytes(4 * kMegabyte));
    buffer_.Pause(true);
    Take(4 * kMegabyte);
    // The second pause is the host's, and only the host may lift it.
    EXPECT_THAT(requests_.Items(), ElementsAre("pause", "pause"));
}

TEST_F(PlayDataBuffer, HostsResumeDoesNotDisableThePauseOfAFullBuffer) {
    buffer_.Write(Bytes(4 * kMegabyte));
    buffer_.Pause(false);
    buffer_.Write(Bytes(1));
    // The resume clears the pause, so the next byte into the full buffer asks for it again.
    EXPECT_THAT(requests_.Items(), ElementsAre("pause", "resume", "pause"));
}

TEST_F(PlayDataBuffer, AClosedBufferRefusesASeekAndAStoppedOneEveryRequest) {
    buffer_.Write(Bytes(4 * kMegabyte));
    buffer_.Finish();
    // Consuming this much of 4 MB leaves just under 1 MB, which would normally bring a resume.
    // After Stop it must not.
    Bytes space(3 * kMegabyte + 1);
    const auto unread = buffer_.Read(space);
    const auto other = [&] {
        requests_.Add("other");
        return true;
    };

    buffer_.Close();
    EXPECT_FALSE(Seek());
    EXPECT_TRUE(buffer_.Pause(true));
    EXPECT_TRUE(buffer_.Control(other));
    EXPECT_FALSE(buffer_.IsStopped());

    buffer_.Stop();
    EXPECT_TRUE(buffer_.IsStopped());
    EXPECT_FALSE(buffer_.Pause(false));
    EXPECT_FALSE(buffer_.Control(other));
    buffer_.Consume(unread);
    // The refused seek and the calls after Stop have added nothing.
    EXPECT_THAT(requests_.Items(), ElementsAre("pause", "pause", "other"));
}

}  // namespace
}  // namespace dvrlink::test
