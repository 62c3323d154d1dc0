// The shared device, its settings check, its error sink, and the draw lock.
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <future>
#include <thread>

#include <gtest/gtest.h>

#include "LogCapture.h"
#include "DrawLock.h"
#include "FileHandler.h"
#include "GrafoGraphicsShare.h"
#include "IErrorHandler.h"
#include "ObjModel.h"
#include "RunProgram.h"
#include "Sys.h"
#include "YBXLoaderVis.h"
#include "wexception.h"

using zyl::GrafoGraphicsShare;
using zyl::VisOptions;

namespace {

bool DeviceAvailable()
{
    static const bool available = [] {
        Grafo::Devices::ACreationParameters p;
        return bool(Grafo::Devices::Sys::CreateVirtualDevice(p));
    }();
    return available;
}

std::vector<std::wstring> WideMessages(const zyltest::LogCapture& log)
{
    std::vector<std::wstring> out;
    for (const auto& e : log.events())
        out.emplace_back(e.message.begin(), e.message.end());
    return out;
}

} // namespace

// One test, because the share lives for the rest of the process once made.
TEST(GrafoGraphicsShare, FailedCreationPublishesNothingThenRetryAndSecondCallIsNoOp)
{
    if (!DeviceAvailable())
        GTEST_SKIP() << "no OpenGL 3.3 core context on this machine";
    // The case needs a process whose share (and file handler paths) no
    // earlier case set up. Which cases share a process in a shard run
    // depends on the order the suites register in, which the build may
    // change (a unity build does); CTest runs this case once more alone
    // ("alone/", or one case per process without shards), where it holds.
    if (GrafoGraphicsShare::Initialized())
        GTEST_SKIP() << "an earlier case of this process made the share; the case runs alone as well";

    GrafoGraphicsShare::SetDeviceFactory([](const Grafo::Devices::ACreationParameters&) {
        return Grafo::Objects::AutoPtr<Grafo::Devices::AVirtualDevice>();
    });
    try {
        GrafoGraphicsShare::Initialize(nullptr, L"/res/first");
        FAIL() << "a failed device creation must throw";
    } catch (const zyl::wexception& e) {
        EXPECT_STREQ(e.what(), "Failed to initialize DX10 Device");
    }
    EXPECT_FALSE(GrafoGraphicsShare::Initialized());
    EXPECT_EQ(GrafoGraphicsShare::Instance(), nullptr);

    std::wstring seenApi;
    GrafoGraphicsShare::SetDeviceFactory([&seenApi](const Grafo::Devices::ACreationParameters& p) {
        seenApi = p.Api() ? p.Api()->Text() : L"";
        EXPECT_EQ(p.BackBufferFormat(), 46);
        return Grafo::Devices::Sys::CreateVirtualDevice(p);
    });
    GrafoGraphicsShare::Initialize(nullptr, L"/res/one");
    GrafoGraphicsShare::SetDeviceFactory({});
    ASSERT_TRUE(GrafoGraphicsShare::Initialized());
    GrafoGraphicsShare* share = GrafoGraphicsShare::Instance();
    ASSERT_TRUE(share->device());
    EXPECT_EQ(seenApi, L"VirtualDeviceDx10");
    EXPECT_FALSE(share->IsUsingDx9());
    EXPECT_EQ(zyl::YBXLoaderVis::GetDevice(), share->device().get());
    ASSERT_NE(zyl::YBXLoaderVis::GetDefaultEffect(), nullptr);

    auto& files = Grafo::Devices::Sys::FileHandler();
    const std::vector<std::wstring> shaders{L"/res/one/shaders"};
    const std::vector<std::wstring> images{L"/res/one/shaders", L"/res/one/materials/Sky/cubemaps"};
    EXPECT_EQ(files.ShaderPaths(), shaders);
    EXPECT_EQ(files.ShaderIncludePaths(), shaders);
    EXPECT_EQ(files.ImagePaths(), images);

    // A second call, with another window and folder, changes nothing.
    int window = 0;
    GrafoGraphicsShare::Initialize(&window, L"/res/two");
    EXPECT_EQ(GrafoGraphicsShare::Instance(), share);
    EXPECT_EQ(files.ShaderPaths(), shaders);
    EXPECT_EQ(files.ImagePaths(), images);

    // On this renderer the modes are {1, 4}.
    std::vector<VisOptions::AntiAliasingMode> modes{{9, 9}};
    share->GetAvailableAAModes(modes);
    ASSERT_FALSE(modes.empty());
    EXPECT_EQ(modes.front().samples, 1);
    VisOptions options; // samples 2 by default
    const bool twoOffered = std::any_of(modes.begin(), modes.end(), [](auto m) { return m.samples == 2; });
    EXPECT_EQ(share->ValidateVisOptions(options), twoOffered);
    if (!twoOffered) {
        EXPECT_EQ(options.antiAliasing.samples, 1);
    }

    // The error sink: "fail to copy raster" is dropped, other messages are
    // one WARN line of kind, message and details.
    zyltest::LogCapture log;
    Grafo::Objects::IErrorHandler* sink = Grafo::Objects::ObjModel::ErrorHandler();
    ASSERT_NE(sink, nullptr);
    sink->HandleError(L"Warning: ", L"fail to copy raster", nullptr, nullptr);
    EXPECT_TRUE(log.events().empty());
    sink->HandleError(L"Warning: ", L"texture too large", L"a.dds", nullptr);
    const auto messages = WideMessages(log);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], L"Warning: \ttexture too large\na.dds\n");
    EXPECT_EQ(log.events()[0].level, zyl::LogLevel::Warn);
}

// A program that prepared the context for its first view and ends before
// it made one (the model could not be shown) ends the context's start too:
// left running, the driver's thread went on into the libraries' exit and
// read what the exit had freed. In a process of its own (this program again,
// running only this case), so that no context exists before.
TEST(GrafoGraphicsShare, DeletingWithoutAnInstanceEndsAContextPreparedAhead)
{
    if (std::getenv("GRAFO_SHARE_AHEAD_CHILD")) {
        GrafoGraphicsShare::PrepareAhead();
        GrafoGraphicsShare::DeleteInstance();
        EXPECT_FALSE(Grafo::Devices::Sys::ContextRunning()) << "the context lives on";
        return;
    }
    if (!DeviceAvailable())
        GTEST_SKIP() << "no OpenGL 3.3 core context on this machine";
    setenv("GRAFO_SHARE_AHEAD_CHILD", "1", 1);
    const int status = plenviatest::RunProgram(
        {"/proc/self/exe", "--gtest_filter=GrafoGraphicsShare.DeletingWithoutAnInstanceEndsAContextPreparedAhead"});
    unsetenv("GRAFO_SHARE_AHEAD_CHILD");
    EXPECT_EQ(status, 0) << "the run of this case alone failed";
}

TEST(GrafoGraphicsShare, ValidateVisOptionsTable)
{
    const std::vector<VisOptions::AntiAliasingMode> device{{1, 0}, {2, 0}, {4, 0}, {4, 2}};
    struct Case {
        std::vector<VisOptions::AntiAliasingMode> modes;
        int samples, quality;
        bool supported;
        int samplesAfter;
    } cases[] = {
        {device, 4, 7, true, 4}, // the quality is not compared
        {device, 2, 0, true, 2},
        {device, 8, 3, false, 1},
        {{}, 1, 0, false, 1},               // no descriptions: always corrected
        {{{1, 0}, {4, 0}}, 2, 0, false, 1}, // this renderer: samples 2 becomes 1
    };
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        VisOptions o;
        o.fieldOfView = 140.f;
        o.antiAliasing = VisOptions::AntiAliasingMode(cases[i].samples, cases[i].quality);
        EXPECT_EQ(GrafoGraphicsShare::ValidateAgainst(cases[i].modes, o), cases[i].supported) << "case " << i;
        EXPECT_EQ(o.antiAliasing.samples, cases[i].samplesAfter) << "case " << i;
        EXPECT_EQ(o.antiAliasing.quality, cases[i].quality) << "quality kept, case " << i;
        EXPECT_EQ(o.fieldOfView, 140.f) << "nothing else touched, case " << i;
    }
}

TEST(VisOptions, Defaults)
{
    VisOptions o;
    EXPECT_EQ(o.lodQuality, 1.0);
    EXPECT_EQ(o.colorFilter, VisOptions::NoFilter);
    EXPECT_EQ(o.fieldOfView, 45.f);
    EXPECT_FALSE(o.showBackFaces);
    EXPECT_FALSE(o.wireframe);
    EXPECT_EQ(o.ssaoQuality, 0);
    EXPECT_EQ(o.antiAliasing, VisOptions::AntiAliasingMode(2, 0));
}

TEST(DrawLock, NestedOnOneThreadBlocksAnotherUntilTheLastRelease)
{
    if (!DeviceAvailable())
        GTEST_SKIP() << "no OpenGL 3.3 core context on this machine";
    std::promise<void> acquired;
    std::future<void> acquiredFuture = acquired.get_future();
    std::promise<void> started;
    std::thread other;
    {
        auto outer = std::make_unique<zyl::DrawLock>();
        auto middle = std::make_unique<zyl::DrawLock>();
        auto inner = std::make_unique<zyl::DrawLock>();
        EXPECT_TRUE(zyl::DrawLock::HeldByCurrentThread());
        other = std::thread([&] {
            started.set_value();
            zyl::DrawLock lock;
            acquired.set_value();
        });
        started.get_future().wait();
        inner.reset();
        EXPECT_EQ(acquiredFuture.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
        EXPECT_TRUE(zyl::DrawLock::HeldByCurrentThread());
        middle.reset();
        EXPECT_EQ(acquiredFuture.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
        outer.reset();
        EXPECT_FALSE(zyl::DrawLock::HeldByCurrentThread());
    }
    EXPECT_EQ(acquiredFuture.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    other.join();
}
