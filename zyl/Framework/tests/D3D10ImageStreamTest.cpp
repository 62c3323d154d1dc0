// The push source's pin: the two-slot hand-over between the render side and
// the streaming thread, its bounded waits (shortened here), its counters,
// the centred bottom-up copy and the row conversion.
#include "Widgets/Video/D3D10PushSource.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

using namespace std::chrono;
using zyl::D3D10PushSource;
using Stream = D3D10PushSource::D3D10ImageStream;
using Fill = Stream::Fill;

namespace {

// Short waits, so that every time-out case ends quickly.
D3D10PushSource::Waits ShortWaits()
{
    D3D10PushSource::Waits w;
    w.startGate = milliseconds(150);
    w.frameLock = milliseconds(150);
    w.frameReady = milliseconds(150);
    w.slotFree = milliseconds(150);
    return w;
}

// A frame of one colour per row (row y: red y, green 2y, blue 3y, alpha
// 255), width x height, red first.
class RowFrame final : public D3D10PushSource::FrameSource {
public:
    RowFrame(int width, int height, bool fail = false) : width(width), height(height), fail(fail) {}
    bool copyInto(std::vector<uint8_t>& pixels, int& w, int& h, bool& rgba) const override
    {
        if (fail)
            return false;
        pixels.resize(size_t(width) * size_t(height) * 4);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                uint8_t* p = pixels.data() + (size_t(y) * size_t(width) + size_t(x)) * 4;
                p[0] = uint8_t(y);
                p[1] = uint8_t(2 * y);
                p[2] = uint8_t(3 * y + x);
                p[3] = 255;
            }
        w = width;
        h = height;
        rgba = true;
        return true;
    }
    int width, height;
    bool fail;
};

// Keeps what the streaming thread delivers; blocks while held.
class RecordingSink final : public D3D10PushSource::ISampleSink {
public:
    struct Got {
        int64_t start, stop;
        std::vector<uint8_t> pixels;
    };
    bool deliverSample(const D3D10PushSource::Sample& s) override
    {
        std::unique_lock<std::mutex> lock(mutex);
        entered = true;
        changed.notify_all();
        changed.wait(lock, [this] { return !held; });
        got.push_back({s.start, s.stop, std::vector<uint8_t>(s.data, s.data + size_t(s.stride) * size_t(s.height))});
        return true;
    }
    bool endOfStream() override
    {
        std::lock_guard<std::mutex> lock(mutex);
        ended = true;
        return true;
    }
    void hold(bool on)
    {
        std::lock_guard<std::mutex> lock(mutex);
        held = on;
        changed.notify_all();
    }
    bool waitEntered(milliseconds wait)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, wait, [this] { return entered; });
    }
    std::vector<Got> samples()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return got;
    }
    bool hasEnded()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return ended;
    }

private:
    std::mutex mutex;
    std::condition_variable changed;
    bool held = false, entered = false, ended = false;
    std::vector<Got> got;
};

bool WaitFinished(Stream& stream, milliseconds wait)
{
    const auto end = steady_clock::now() + wait;
    while (!stream.isFinished() && steady_clock::now() < end)
        std::this_thread::sleep_for(milliseconds(2));
    return stream.isFinished();
}

} // namespace

TEST(D3D10ImageStream, ASingleFrameThenTheEndMarkIsWrittenOnceAndTheStreamEnds)
{
    Stream stream(40, false, ShortWaits());
    stream.setFrameSize(4, 3);
    RecordingSink sink;
    ASSERT_TRUE(stream.connect(&sink));
    RowFrame frame(4, 3);
    stream.deliverFrame(&frame, 0, false);
    stream.deliverFrame(nullptr, 0, true);

    D3D10PushSource::Sample sample;
    EXPECT_EQ(stream.FillBuffer(sample), Fill::Ok);
    EXPECT_EQ(sample.start, 0);
    EXPECT_EQ(sample.stop, 400000);
    EXPECT_EQ(stream.FillBuffer(sample), Fill::End);
    EXPECT_EQ(stream.getError(), 0);
    const Stream::Counters c = stream.counters();
    EXPECT_EQ(c.received, 1u);
    EXPECT_EQ(c.written, 1u);
}

TEST(D3D10ImageStream, TheEndMarkWithoutAnyFrameEndsAtOnce)
{
    Stream stream(40, false, ShortWaits());
    stream.deliverFrame(nullptr, 0, true);
    D3D10PushSource::Sample sample;
    const auto begin = steady_clock::now();
    EXPECT_EQ(stream.FillBuffer(sample), Fill::End);
    EXPECT_LT(steady_clock::now() - begin, milliseconds(100)) << "not at the start gate's time-out";
    EXPECT_EQ(stream.getError(), 0);
}

TEST(D3D10ImageStream, WithoutAnyFrameTheStartGateTimesOutWithCode6)
{
    Stream stream(40, false, ShortWaits());
    D3D10PushSource::Sample sample;
    const auto begin = steady_clock::now();
    EXPECT_EQ(stream.FillBuffer(sample), Fill::Failed);
    EXPECT_GE(steady_clock::now() - begin, milliseconds(150));
    EXPECT_EQ(stream.getError(), 6);
}

// The sample of a frame is given out once the next frame is there; gaps
// between pushed times are counted, not filled.
TEST(D3D10ImageStream, StampsAreThePushedTimesAndGapsAreCounted)
{
    Stream stream(40, false, ShortWaits());
    stream.setFrameSize(2, 2);
    RowFrame frame(2, 2);
    D3D10PushSource::Sample sample;
    stream.deliverFrame(&frame, 0, false);
    stream.deliverFrame(&frame, 40, false);
    ASSERT_EQ(stream.FillBuffer(sample), Fill::Ok);
    EXPECT_EQ(sample.start, 0);
    stream.deliverFrame(&frame, 120, false);
    ASSERT_EQ(stream.FillBuffer(sample), Fill::Ok);
    EXPECT_EQ(sample.start, 400000);
    EXPECT_EQ(sample.stop, 800000);
    EXPECT_EQ(stream.counters().missing, 1u) << "the step at 80 ms is missing";
    stream.deliverFrame(nullptr, 0, true);
    ASSERT_EQ(stream.FillBuffer(sample), Fill::Ok);
    EXPECT_EQ(sample.start, 1200000);
    EXPECT_EQ(stream.FillBuffer(sample), Fill::End);
    EXPECT_EQ(stream.counters().written, 3u);
}

// 100-ns units overflow 32 bits after 214.7 s; the stamps stay whole.
TEST(D3D10ImageStream, StampsBeyond214SecondsAreKeptIn64Bits)
{
    Stream stream(40, false, ShortWaits());
    stream.setFrameSize(2, 2);
    RowFrame frame(2, 2);
    D3D10PushSource::Sample sample;
    stream.deliverFrame(&frame, 300000, false);
    stream.deliverFrame(&frame, 300040, false);
    ASSERT_EQ(stream.FillBuffer(sample), Fill::Ok);
    EXPECT_EQ(sample.start, int64_t(3000000000));
    EXPECT_EQ(sample.stop, int64_t(3000400000));
}

TEST(D3D10ImageStream, AFramePushedWhileOneIsPendingIsDroppedWhenNotBlocking)
{
    Stream stream(40, true, ShortWaits());
    stream.setFrameSize(2, 2);
    RowFrame frame(2, 2);
    stream.deliverFrame(&frame, 0, false);
    stream.deliverFrame(&frame, 40, false); // opens the gate; 40 pending
    const auto begin = steady_clock::now();
    stream.deliverFrame(&frame, 80, false);
    EXPECT_LT(steady_clock::now() - begin, milliseconds(100));
    EXPECT_EQ(stream.counters().dropped, 1u);
    EXPECT_EQ(stream.getError(), 0);
    D3D10PushSource::Sample sample;
    ASSERT_EQ(stream.FillBuffer(sample), Fill::Ok);
    stream.deliverFrame(nullptr, 0, true);
    ASSERT_EQ(stream.FillBuffer(sample), Fill::Ok);
    EXPECT_EQ(sample.start, 400000) << "the pending frame stayed, the new one went";
}

// A blocking push waits for the slot (here 150 ms), then gives up with 5.
TEST(D3D10ImageStream, ABlockingPushGivesUpWithCode5WhenTheSlotStaysFull)
{
    Stream stream(40, false, ShortWaits());
    stream.setFrameSize(2, 2);
    RowFrame frame(2, 2);
    stream.deliverFrame(&frame, 0, false);
    stream.deliverFrame(&frame, 40, false);
    const auto begin = steady_clock::now();
    stream.deliverFrame(&frame, 80, false);
    EXPECT_GE(steady_clock::now() - begin, milliseconds(150));
    EXPECT_EQ(stream.getError(), 5);
}

TEST(D3D10ImageStream, AFrameThatCannotBeCopiedGivesCode4)
{
    Stream stream(40, false, ShortWaits());
    RowFrame broken(2, 2, true);
    stream.deliverFrame(&broken, 0, false);
    EXPECT_EQ(stream.getError(), 4);
}

TEST(D3D10ImageStream, NoNextFrameWithinTheWaitGivesCode6)
{
    Stream stream(40, false, ShortWaits());
    stream.setFrameSize(2, 2);
    RowFrame frame(2, 2);
    stream.deliverFrame(&frame, 0, false);
    stream.deliverFrame(&frame, 40, false);
    D3D10PushSource::Sample sample;
    ASSERT_EQ(stream.FillBuffer(sample), Fill::Ok);
    const auto begin = steady_clock::now();
    EXPECT_EQ(stream.FillBuffer(sample), Fill::Failed);
    EXPECT_GE(steady_clock::now() - begin, milliseconds(150));
    EXPECT_EQ(stream.getError(), 6);
}

TEST(D3D10ImageStream, TheSizeIsFixedOnceConnected)
{
    Stream stream(40, false, ShortWaits());
    EXPECT_EQ(stream.getWidth(), 320);
    EXPECT_EQ(stream.getHeight(), 240);
    stream.setFrameSize(8, 6);
    RecordingSink sink;
    ASSERT_TRUE(stream.connect(&sink));
    stream.setFrameSize(16, 12);
    EXPECT_EQ(stream.getWidth(), 8);
    EXPECT_EQ(stream.getHeight(), 6);
    EXPECT_FALSE(stream.connect(&sink)) << "one sink";
}

// The sample holds the middle of a larger frame, and a smaller frame in the
// middle of black; rows bottom-up, blue first.
TEST(D3D10ImageStream, TheSampleIsTheCentredPictureBottomUpInBlueGreenRedOrder)
{
    struct Case {
        int frameW, frameH, videoW, videoH;
    };
    for (const Case c : {Case{6, 4, 4, 2}, Case{2, 2, 4, 4}, Case{3, 3, 3, 3}}) {
        SCOPED_TRACE(testing::Message() << c.frameW << "x" << c.frameH << " into " << c.videoW << "x" << c.videoH);
        Stream stream(40, false, ShortWaits());
        stream.setFrameSize(c.videoW, c.videoH);
        RowFrame frame(c.frameW, c.frameH);
        stream.deliverFrame(&frame, 0, false);
        stream.deliverFrame(nullptr, 0, true);
        D3D10PushSource::Sample s;
        ASSERT_EQ(stream.FillBuffer(s), Fill::Ok);
        ASSERT_EQ(s.stride, c.videoW * 4);
        const int dx = (c.frameW - c.videoW) / 2, dy = (c.frameH - c.videoH) / 2;
        for (int y = 0; y < c.videoH; ++y)
            for (int x = 0; x < c.videoW; ++x) {
                // Video row y (top first) is sample row videoH - 1 - y.
                const uint8_t* p = s.data + size_t(c.videoH - 1 - y) * size_t(s.stride) + size_t(x) * 4;
                const int fx = x + dx, fy = y + dy;
                if (fx < 0 || fy < 0 || fx >= c.frameW || fy >= c.frameH) {
                    EXPECT_EQ(p[0] | p[1] | p[2] | p[3], 0) << x << "," << y;
                    continue;
                }
                EXPECT_EQ(p[0], uint8_t(3 * fy + fx)) << "blue " << x << "," << y;
                EXPECT_EQ(p[1], uint8_t(2 * fy)) << "green " << x << "," << y;
                EXPECT_EQ(p[2], uint8_t(fy)) << "red " << x << "," << y;
                EXPECT_EQ(p[3], 255);
            }
    }
}

// Every length and start offset, in place too, and never a byte outside.
TEST(D3D10ImageStream, ConvertRowSwapsRedAndBlueWithinItsBytesOnly)
{
    for (size_t offset = 0; offset < 16; offset += 4)
        for (size_t pixels = 0; pixels <= 11; ++pixels) {
            std::vector<uint8_t> in(64 + offset), out(64 + offset, 0xEE);
            for (size_t i = 0; i < in.size(); ++i)
                in[i] = uint8_t(i * 7 + 1);
            const size_t bytes = pixels * 4;
            Stream::convertRow(in.data() + offset, out.data() + offset, bytes);
            for (size_t i = 0; i < out.size(); ++i) {
                if (i < offset || i >= offset + bytes) {
                    EXPECT_EQ(out[i], 0xEE) << "byte " << i << " outside, " << pixels << " pixels";
                    continue;
                }
                const size_t k = (i - offset) % 4, base = i - k;
                const size_t from = k == 0 ? base + 2 : k == 2 ? base : i;
                EXPECT_EQ(out[i], in[from]) << "byte " << i << ", " << pixels << " pixels";
            }
            std::vector<uint8_t> same(in);
            Stream::convertRow(same.data() + offset, same.data() + offset, bytes);
            Stream::convertRow(same.data() + offset, same.data() + offset, bytes);
            EXPECT_EQ(same, in) << "twice in place is the identity";
        }
}

// --- With the streaming thread (also run under ThreadSanitizer)

TEST(D3D10ImageStreamThreads, EveryFramePushedIsWrittenInOrderUpToTheEndMark)
{
    // The normal waits: on a loaded machine (or under a sanitizer) a short
    // wait for a free slot can run out with every frame still on its way.
    Stream stream(40, false, D3D10PushSource::Waits());
    stream.setFrameSize(3, 2);
    RecordingSink sink;
    ASSERT_TRUE(stream.connect(&sink));
    ASSERT_TRUE(stream.run());
    RowFrame frame(3, 2);
    const int frames = 200;
    for (int i = 0; i < frames; ++i)
        stream.deliverFrame(&frame, int64_t(i) * 40, false);
    stream.deliverFrame(nullptr, 0, true);
    ASSERT_TRUE(WaitFinished(stream, seconds(10)));
    EXPECT_TRUE(stream.stop(seconds(1)));
    EXPECT_EQ(stream.getError(), 0);
    EXPECT_TRUE(sink.hasEnded());
    const auto got = sink.samples();
    ASSERT_EQ(got.size(), size_t(frames)) << "the last frame too";
    for (int i = 0; i < frames; ++i)
        EXPECT_EQ(got[size_t(i)].start, int64_t(i) * 400000) << "sample " << i;
    const Stream::Counters c = stream.counters();
    EXPECT_EQ(c.received, uint64_t(frames));
    EXPECT_EQ(c.written, uint64_t(frames));
    EXPECT_EQ(c.missing, 0u);
    EXPECT_EQ(c.dropped, 0u);
}

// The end mark waits (bounded) for a frame still in its slot: the last
// frame sent is written even when the streaming side is slow.
TEST(D3D10ImageStreamThreads, TheEndMarkWaitsForTheLastPendingFrame)
{
    Stream stream(40, false, ShortWaits());
    stream.setFrameSize(2, 2);
    RecordingSink sink;
    ASSERT_TRUE(stream.connect(&sink));
    sink.hold(true);
    ASSERT_TRUE(stream.run());
    RowFrame frame(2, 2);
    stream.deliverFrame(&frame, 0, false);
    stream.deliverFrame(&frame, 40, false);
    ASSERT_TRUE(sink.waitEntered(seconds(5))); // frame 0 handed on; 40 taken into the streaming thread's hand
    stream.deliverFrame(&frame, 80, false);    // pending
    std::thread release([&] {
        std::this_thread::sleep_for(milliseconds(50));
        sink.hold(false);
    });
    stream.deliverFrame(nullptr, 0, true);
    release.join();
    ASSERT_TRUE(WaitFinished(stream, seconds(5)));
    stream.stop(seconds(1));
    EXPECT_EQ(stream.getError(), 0);
    const auto got = sink.samples();
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got.back().start, 800000);
}

// A streaming side that stalls: the render side gives up with 5 within its
// wait, and stopping ends the thread once the stall is over; nothing hangs.
TEST(D3D10ImageStreamThreads, AStalledStreamingSideGivesCode5AndStopStillEnds)
{
    Stream stream(40, false, ShortWaits());
    stream.setFrameSize(2, 2);
    RecordingSink sink;
    ASSERT_TRUE(stream.connect(&sink));
    sink.hold(true);
    ASSERT_TRUE(stream.run());
    RowFrame frame(2, 2);
    stream.deliverFrame(&frame, 0, false);
    stream.deliverFrame(&frame, 40, false);
    ASSERT_TRUE(sink.waitEntered(seconds(5)));
    stream.deliverFrame(&frame, 80, false); // pending; the next push finds no free slot
    const auto begin = steady_clock::now();
    stream.deliverFrame(&frame, 120, false);
    EXPECT_LT(steady_clock::now() - begin, seconds(2));
    EXPECT_EQ(stream.getError(), 5);
    EXPECT_FALSE(stream.stop(milliseconds(50))) << "still inside the stalled sink";
    sink.hold(false);
    EXPECT_TRUE(stream.stop(seconds(5)));
    EXPECT_TRUE(stream.isFinished());
}
