// The device's entry points called from several threads at once: each takes
// the context lock itself (the frame and scene counters are atomic), so no
// call is lost and a caller that holds the lock around a set and a get sees
// its own value. Run under ThreadSanitizer by scripts/sanitize.sh.

#include "GrafoTestSupport.h"

#include <thread>

#include "ASamplerState.h"

using namespace grafotest;

TEST(GrafoDeviceThreads, EntryPointsOnManyThreads)
{
    GRAFO_REQUIRE_DEVICE();
    constexpr int Threads = 4;
    constexpr int Rounds = 200;
    AVirtualDevice* device = Device();
    AutoPtr<ATarget> target = device->CreateOffscreenTarget(8, 8, FORMAT_RGBA8);
    ASSERT_TRUE(target);
    AutoPtr<ASamplerState> sampler = ASamplerState::PointClamp();
    const uint64_t frames = device->FrameNumber();
    const uint64_t scenes = device->SceneStamp();
    std::vector<int> mismatches(Threads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < Threads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < Rounds; ++i) {
                device->BeginFrame();
                device->BeginScene();
                device->BeginDrawing();
                {
                    // The caller's lock keeps the pair its own.
                    ContextLock lock;
                    device->SetRenderTarget(target.get(), nullptr);
                    device->SetViewport(t, i % 4, 4, 4);
                    int x, y, w, h;
                    device->GetViewport(x, y, w, h);
                    mismatches[t] += x != t || y != i % 4 || w != 4 || h != 4;
                }
                device->SetSamplerState(t, sampler.get());
                device->SetSamplerState(t, nullptr);
                device->PushBlendState();
                device->PopBlendState();
                (void)device->RenderTargetCount();
                (void)device->RenderTarget(0);
                (void)device->DepthStencilTarget();
                (void)device->BlendState();
                device->EndDrawing();
                device->EndScene();
                device->EndFrame();
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 0; t < Threads; ++t)
        EXPECT_EQ(mismatches[t], 0) << "thread " << t;
    EXPECT_EQ(device->FrameNumber() - frames, uint64_t(Threads * Rounds));
    EXPECT_EQ(device->SceneStamp() - scenes, uint64_t(Threads * Rounds));
    ContextLock lock;
    device->SetRenderTarget(nullptr, nullptr);
}
