// Switching rendering off from another thread: the call returns only once
// the frame in progress has ended, and no frame starts after it.
#include "ViewContextTestSupport.h"

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "IGraphicsContextRenderCallback.h"
#include "LogCapture.h"

using namespace viewtest;
using namespace std::chrono_literals;

namespace {

// Holds the frame in its first callback until released (bounded), and tells
// when a frame starts and ends.
class FrameGate : public zyl::IGraphicsContextRenderCallback {
public:
    void BeforeRenderWorld(double, bool) override
    {
        ++frames;
        started.set_value();
        released.wait_for(10s);
    }
    void AfterRenderWorld(double, bool) override { frameEnded = true; }

    std::atomic<int> frames{0};
    std::atomic<bool> frameEnded{false};
    std::promise<void> started;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
};

} // namespace

TEST(GrafoGraphicsContext, RenderingSwitchedOffFromAnotherThreadWaitsForTheFrameInProgress)
{
    FRAME_REQUIRE_DEVICE();
    auto context = MakeContext(32, 32);
    FrameGate gate;
    ASSERT_TRUE(context->AddRenderCallback(&gate));

    std::atomic<bool> frameEndedWhenSwitchReturned{false};
    std::future<void> switchedOff;
    std::thread other([&] {
        // Once the frame has started: switch off, and note whether the frame
        // had ended by the time the switch returned.
        if (gate.started.get_future().wait_for(10s) != std::future_status::ready)
            return;
        context->enableRendering(false);
        frameEndedWhenSwitchReturned = gate.frameEnded.load();
    });
    std::thread releaser([&] {
        // Keeps the frame open for a while after the switch was asked for.
        std::this_thread::sleep_for(200ms);
        gate.release.set_value();
    });
    context->Render(); // held in BeforeRenderWorld until released
    other.join();
    releaser.join();
    EXPECT_EQ(gate.frames, 1);
    EXPECT_TRUE(gate.frameEnded);
    EXPECT_TRUE(frameEndedWhenSwitchReturned) << "enableRendering(false) returned inside the frame";

    // Off: no frame at all. Switching off again with no frame returns at once.
    context->Render();
    EXPECT_EQ(gate.frames, 1);
    const auto t0 = std::chrono::steady_clock::now();
    context->enableRendering(false);
    EXPECT_LT(std::chrono::steady_clock::now() - t0, 1s);

    // On again (never waits): frames are drawn.
    context->enableRendering(true);
    gate.started = std::promise<void>();
    context->Render();
    EXPECT_EQ(gate.frames, 2);
    context->RemoveRenderCallback(&gate);
}

TEST(GrafoGraphicsContext, RenderingSwitchedOffInsideAFrameDoesNotWaitForItself)
{
    FRAME_REQUIRE_DEVICE();
    auto context = MakeContext(16, 16);
    // A render callback switching rendering off from inside the frame would
    // wait for its own frame for ever; it gets a WARN line instead.
    struct SwitchOff : zyl::IGraphicsContextRenderCallback {
        GrafoGraphicsContext* context = nullptr;
        int frames = 0;
        void BeforeRenderWorld(double, bool) override
        {
            ++frames;
            context->enableRendering(false);
        }
        void AfterRenderWorld(double, bool) override {}
    } callback;
    callback.context = context.get();
    ASSERT_TRUE(context->AddRenderCallback(&callback));
    zyltest::LogCapture log;
    context->Render();
    EXPECT_EQ(callback.frames, 1);
    bool warned = false;
    for (const auto& e : log.events())
        warned = warned || e.message.find("Rendering switched off from inside a frame") != std::string::npos;
    EXPECT_TRUE(warned);
    context->Render();
    EXPECT_EQ(callback.frames, 1) << "off from the next frame on";
    context->RemoveRenderCallback(&callback);
}
