// ThreadMessenger and its LatestStatePipe: which side of each pipe the two
// sync points call, how only the newest value crosses, and a render thread
// and a loader thread exchanging states under one lock, as the tile cache
// runs them.
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "LogCapture.h"
#include "ThreadManagement/ThreadMessenger.h"

using zyl::ThreadMessenger;
using StringPipe = ThreadMessenger::LatestStatePipe<std::string>;

namespace {

// Records the slots the messenger calls, in order, into a shared log.
class RecordingPipe final : public ThreadMessenger::DataPipe {
public:
    // The log is borrowed as a raw pointer, so it has to outlive every pipe that writes to it. The
    // tests declare it before the messenger, which holds the pipes, and it is therefore destroyed
    // after them.
    RecordingPipe(int32_t direction, std::string name, std::vector<std::string>* log)
        : DataPipe(direction)
        , m_name(std::move(name))
        , m_log(log)
    {
    }
    void syncSender() override { m_log->push_back(m_name + ":send"); }
    void syncReceiver() override { m_log->push_back(m_name + ":receive"); }

private:
    std::string m_name;
    std::vector<std::string>* m_log;
};

} // namespace

TEST(ThreadMessenger, SyncPointsCallTheSlotOfTheirSideInRegistrationOrder)
{
    // Direction 0 is sent at the render sync and received at the background sync, and direction 1
    // runs the other way. The 7 matches neither: such a pipe is received at both syncs and never
    // sent. Since all three share one log, the expected lists also pin the calling order to the
    // order of registration.
    std::vector<std::string> log;
    ThreadMessenger messenger;
    messenger.registerPipe(std::make_shared<RecordingPipe>(0, "down", &log));
    messenger.registerPipe(std::make_shared<RecordingPipe>(1, "up", &log));
    messenger.registerPipe(std::make_shared<RecordingPipe>(7, "other", &log));

    messenger.syncRenderThread();
    EXPECT_EQ(log, (std::vector<std::string>{"down:send", "up:receive", "other:receive"}));
    log.clear();
    messenger.syncBackgroundThread();
    EXPECT_EQ(log, (std::vector<std::string>{"down:receive", "up:send", "other:receive"}));
}

TEST(ThreadMessenger, TwoSendsBeforeOneReceiveDeliverTheLaterValue)
{
    ThreadMessenger messenger;
    auto pipe = std::make_shared<StringPipe>(ThreadMessenger::RenderToBackground);
    messenger.registerPipe(pipe);

    // "A" is already in transit when the second render sync sends "B" over it. The background side
    // has not received in between, so "A" is lost and a single receive delivers "B".
    pipe->setState("A");
    messenger.syncRenderThread();
    pipe->setState("B");
    messenger.syncRenderThread();
    messenger.syncBackgroundThread();

    EXPECT_TRUE(pipe->readerNew());
    EXPECT_TRUE(pipe->readerValid());
    std::string got;
    EXPECT_TRUE(pipe->getState(got));
    EXPECT_EQ(got, "B");
}

TEST(ThreadMessenger, TwoWritesBeforeOneSendKeepOnlyTheSecond)
{
    // Without a messenger the test plays both sides itself. Here the overwriting happens one step
    // earlier than in the test above: "B" replaces "A" on the writer's side before anything is
    // sent.
    StringPipe pipe;
    pipe.setState("A");
    pipe.setState("B");
    pipe.syncSender();
    pipe.syncReceiver();
    EXPECT_EQ(pipe.readerState(), "B");
}

TEST(ThreadMessenger, ASecondReceiveWithNothingInTransitLeavesTheReaderAlone)
{
    StringPipe pipe;
    pipe.setState("A");
    pipe.syncSender();
    pipe.syncReceiver();
    ASSERT_TRUE(pipe.readerNew());
    // Receiving does not take the flag back, the reader does. Only with it cleared here can the
    // check after the next receive tell whether that receive raised it again.
    pipe.clearReaderNew();

    // With nothing in transit a receive must neither raise the new flag nor touch validity or the
    // value, so the reader can go on using "A".
    pipe.syncReceiver();
    EXPECT_FALSE(pipe.readerNew());
    EXPECT_TRUE(pipe.readerValid());
    EXPECT_EQ(pipe.readerState(), "A");
}

TEST(ThreadMessenger, NothingArrivesBeforeTheSenderSyncs)
{
    StringPipe pipe;
    pipe.setState("A");
    pipe.syncReceiver();
    EXPECT_FALSE(pipe.readerNew());
    EXPECT_FALSE(pipe.readerValid());
    // The preset text shows that a failed getState leaves its output argument as it was, so
    // callers may keep a default in it.
    std::string got = "untouched";
    EXPECT_FALSE(pipe.getState(got));
    EXPECT_EQ(got, "untouched");

    // Validity crosses with the sender's sync even when no new value does.
    StringPipe validOnly;
    validOnly.setState("A");
    validOnly.syncSender();
    validOnly.syncReceiver();
    validOnly.clearReaderNew();
    validOnly.syncSender(); // nothing new written
    validOnly.syncReceiver();
    EXPECT_TRUE(validOnly.readerValid());
    EXPECT_FALSE(validOnly.readerNew());
}

TEST(ThreadMessenger, RenderSyncTakesUpstreamValueThenSendsDownstreamValue)
{
    ThreadMessenger messenger;
    auto up = std::make_shared<StringPipe>(ThreadMessenger::BackgroundToRender);
    auto down = std::make_shared<StringPipe>(ThreadMessenger::RenderToBackground);
    messenger.registerPipe(up);
    messenger.registerPipe(down);

    up->setState("from loader");
    // Order matters from here on: the upstream value has to be in transit before the render sync,
    // and the downstream value must be written only after this sync.
    messenger.syncBackgroundThread(); // sends up, receives (nothing) down
    down->setState("from renderer");
    messenger.syncRenderThread(); // receives up, sends down

    EXPECT_TRUE(up->readerNew());
    EXPECT_EQ(up->readerState(), "from loader");
    // One render sync has sent the downstream value but not delivered it. It stays invisible to
    // its reader until the background side syncs again.
    EXPECT_FALSE(down->readerNew());
    messenger.syncBackgroundThread();
    EXPECT_TRUE(down->readerNew());
    EXPECT_EQ(down->readerState(), "from renderer");
}

TEST(ThreadMessenger, UnregisterRemovesOnlyTheFirstEntryOfAPipe)
{
    std::vector<std::string> log;
    ThreadMessenger messenger;
    auto twice = std::make_shared<RecordingPipe>(0, "twice", &log);
    auto other = std::make_shared<RecordingPipe>(0, "other", &log);
    messenger.registerPipe(twice);
    messenger.registerPipe(other);
    messenger.registerPipe(twice);

    // The entries are twice, other, twice. Removing the first leaves other, twice, which is the
    // order logged below; removing the last would log twice before other, and removing both would
    // leave a count of 1.
    messenger.unregisterPipe(twice);
    EXPECT_EQ(messenger.pipeCount(), 2u);
    messenger.syncRenderThread();
    EXPECT_EQ(log, (std::vector<std::string>{"other:send", "twice:send"}));
}

TEST(ThreadMessenger, UnregisterOfAnUnknownPipeWarnsAndChangesNothing)
{
    std::vector<std::string> log;
    ThreadMessenger messenger;
    messenger.registerPipe(std::make_shared<RecordingPipe>(0, "kept", &log));

    // The capture has to exist before the call whose warning it counts.
    zyltest::LogCapture capture(zyl::LogLevel::Warn);
    messenger.unregisterPipe(std::make_shared<RecordingPipe>(0, "stranger", &log));
    EXPECT_EQ(capture.count("tried to unregister a pipe that was not registered"), 1);
    ASSERT_EQ(messenger.pipeCount(), 1u);
    messenger.syncRenderThread();
    EXPECT_EQ(log, (std::vector<std::string>{"kept:send"}));
}

// A render thread publishes frame numbers once per "frame"; a loader thread
// syncs in its own rhythm. Both sync under one lock, as the main-memory
// cache's lock serialises them. The loader must see rising frames only and,
// after the last frame was sent, the last one.
TEST(ThreadMessengerThreads, LoaderSeesOnlyRisingFramesAndFinallyTheLast)
{
    struct State {
        int frame = 0;
        // Copying a State copies only the pointer, so both threads may hold the same list. Its
        // const contents are what let the loader read it after releasing the lock.
        std::shared_ptr<const std::vector<int>> requests;
    };
    ThreadMessenger messenger;
    auto pipe = std::make_shared<ThreadMessenger::LatestStatePipe<State>>();
    messenger.registerPipe(pipe);
    std::mutex cacheLock;
    constexpr int kFrames = 2000;
    std::atomic<bool> renderDone{false};

    std::thread render([&] {
        for (int frame = 1; frame <= kFrames; ++frame) {
            State state;
            state.frame = frame;
            // The list repeats the frame number, so frame 7 carries {7, 7, 7}. The loader can then
            // tell whether a list and a number come from the same write.
            state.requests = std::make_shared<const std::vector<int>>(3, frame);
            std::lock_guard<std::mutex> guard(cacheLock);
            pipe->setState(state);
            messenger.syncRenderThread();
        }
        // Set after the last sync, so whoever reads true knows that frame 2000 has already been
        // sent.
        renderDone = true;
    });

    int last = 0;
    bool monotonic = true;
    bool listsMatch = true;
    for (;;) {
        // Read before the sync, not after it. Otherwise the loader could receive frame 1999, the
        // renderer could then send 2000 and set the flag, and the loop would end without the last
        // frame. This way a true flag is always followed by one more receive.
        const bool finished = renderDone.load();
        {
            std::lock_guard<std::mutex> guard(cacheLock);
            messenger.syncBackgroundThread();
        }
        // The reader's side is used outside the lock. That works because only the background sync
        // fills it, and this same thread makes that call.
        if (pipe->readerNew()) {
            State state;
            ASSERT_TRUE(pipe->getState(state));
            // Frames may be skipped, as 3 followed by 9, but a repeated or older one clears the
            // flag for good.
            monotonic = monotonic && state.frame > last;
            listsMatch = listsMatch && state.requests && (*state.requests)[2] == state.frame;
            last = state.frame;
            pipe->clearReaderNew();
        }
        if (finished)
            break;
        std::this_thread::yield();
    }
    render.join();
    EXPECT_TRUE(monotonic);
    EXPECT_TRUE(listsMatch);
    EXPECT_EQ(last, kFrames);
}
