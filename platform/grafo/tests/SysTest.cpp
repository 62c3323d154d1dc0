// The process-wide services: one device, search folders, image handlers.

#include "GrafoTestSupport.h"

#include <cstdlib>
#include <fstream>

#include "FileHandler.h"
#include "IImageHandler.h"
#include "NullImageHandler.h"
#include "GrafoTextureCache.h"
#include "RunProgram.h"

using namespace grafotest;
using Grafo::Objects::Intern;

// Checks the services that exist once per process: the single device, a context prepared before
// it, the search folders and the replaceable image handler. Most cases use the device shared by
// the whole program. The prepared context needs a process where no device exists yet, so that case
// starts this program again as a child. The installed image handler is global too: the case that
// replaces it puts the default back, and the last case depends on that default.
TEST(GrafoSys, OneDeviceForTheProcess)
{
    GRAFO_REQUIRE_DEVICE();
    // Asks for a different API name than the first device got, so the checks below can tell
    // whether a later request alters the existing device.
    AutoPtr<AVirtualDevice> again = Sys::CreateVirtualDevice(ACreationParameters(nullptr, Intern(L"VirtualDeviceDx9")));
    EXPECT_EQ(again.get(), Device());
    EXPECT_EQ(Device()->CreationParameters().Api(), Intern(L"VirtualDeviceDx10")) << "the first parameters stay";
    EXPECT_EQ(Device()->CreationParameters().BackBufferFormat(), 46);
    EXPECT_EQ(Device()->Caps().ApiDescriptionName(), L"DirectX");
    EXPECT_FLOAT_EQ(Device()->Caps().ApiVersion(), 10.0f);
    EXPECT_FALSE(Device()->Caps().GLVersion().empty());
    // Compares the first character as a digit: version texts such as "3.3" and "4.6" both pass.
    EXPECT_GE(Device()->Caps().GLVersion()[0], '3');
    EXPECT_TRUE(Device()->Caps().SupportsCompressedTextures());
    EXPECT_EQ(Device()->Caps().GetCompatibleFormat(FORMAT_DXT1, 8, 1, 0), FORMAT_RGBA8);
    EXPECT_EQ(Device()->Caps().GetCompatibleFormat(FORMAT_R32F), FORMAT_R32F);
}

// The context made ahead on a thread of its own serves the first device on
// the caller's thread: it draws there. In a process of its own (this program
// again, running only this case), so that no device exists before.
TEST(GrafoSys, AContextPreparedAheadServesTheFirstDeviceOnTheCallersThread)
{
    // The variable tells the child from the parent. The child returns at the end of this branch
    // and never reaches RunProgram, which keeps it from starting children of its own.
    if (std::getenv("GRAFO_AHEAD_CHILD")) {
        Sys::PrepareContext();
        Sys::PrepareContext(); // a second call waits for nothing more
        AutoPtr<AVirtualDevice> device = Sys::CreateVirtualDevice(ACreationParameters());
        // A skipped case is not a failure in googletest, so on a machine without a suitable
        // context the child can still exit with 0.
        if (!device)
            GTEST_SKIP() << "no OpenGL 3.3 core context on this machine";
        EXPECT_FALSE(device->Caps().GLVersion().empty());
        AutoPtr<ATarget> target = device->CreateOffscreenTarget(4, 4, FORMAT_RGBA8);
        ASSERT_TRUE(target);
        {
            ContextLock lock;
            device->SetRenderTarget(target.get(), nullptr);
            device->Clear(CLEAR_TARGET, Grafo::vec4<float>(1, 0, 0, 1), 1, 0);
        }
        const Frame frame = ReadFrame(target.get());
        ASSERT_EQ(frame.width, 4u);
        EXPECT_EQ(frame.at(2, 2)[0], 255);
        EXPECT_EQ(frame.at(2, 2)[1], 0);
        // The references are dropped before Shutdown, the target ahead of the device it was made
        // from.
        target = nullptr;
        device = nullptr;
        Sys::Shutdown();
        return;
    }
    GRAFO_REQUIRE_DEVICE();
    setenv("GRAFO_AHEAD_CHILD", "1", 1);
    // On Linux /proc/self/exe names the running program, so no build path is needed. The filter
    // repeats the name of this case and must change with it: a filter that matches nothing runs no
    // case, and googletest by default counts that as success.
    const int status = plenviatest::RunProgram(
        {"/proc/self/exe", "--gtest_filter=GrafoSys.AContextPreparedAheadServesTheFirstDeviceOnTheCallersThread"});
    // Removed again so that a repeated run inside this process takes the parent's path.
    unsetenv("GRAFO_AHEAD_CHILD");
    EXPECT_EQ(status, 0) << "the run of this case alone failed";
}

TEST(GrafoSys, SearchFoldersAreTriedInOrder)
{
    TempDir a, b;
    ASSERT_FALSE(a.path().empty() || b.path().empty());
    std::ofstream(a.path() + "/only-a.fx") << "a";
    std::ofstream(a.path() + "/both.fx") << "a";
    std::ofstream(b.path() + "/both.fx") << "b";
    FileHandler files;
    files.AddShaderPath(std::wstring(a.path().begin(), a.path().end()));
    files.AddShaderPath(std::wstring(b.path().begin(), b.path().end()));
    // Only the second folder serves images. The file only-a.fx exists in the first one alone, so
    // the image search must miss what the shader search finds.
    files.AddImagePath(std::wstring(b.path().begin(), b.path().end()));
    // Both folders hold this name, and the folder added first wins.
    EXPECT_EQ(files.FindShader(L"both.fx"), a.wfile("both.fx"));
    EXPECT_EQ(files.FindShader(L"only-a.fx"), a.wfile("only-a.fx"));
    EXPECT_EQ(files.FindImage(L"only-a.fx"), L"") << "image folders are separate";
    EXPECT_EQ(files.FindImage(a.wfile("only-a.fx")), a.wfile("only-a.fx")) << "absolute paths as they are";
    EXPECT_EQ(files.FindShader(L"missing.fx"), L"");
    EXPECT_EQ(files.FindShader(L""), L"");
    EXPECT_EQ(files.ShaderPaths().size(), 2u);
    files.Clear();
    EXPECT_TRUE(files.ShaderPaths().empty());
}

namespace {

struct CountingHandler : IImageHandler {
    // Points to a counter owned by the test, so the count stays readable after the handler has
    // been replaced. It has no initial value and must be set before the first LoadImage.
    int* loads;
    bool GetImageSize(const std::wstring&, uint32_t&, uint32_t&) override { return false; }
    _EFormat GetActualFormat(const std::wstring&) override { return FORMAT_UNKNOWN; }
    bool LoadImage(const std::wstring&, ImageData& image, std::wstring&) override
    {
        ++*loads;
        // Ignores the file and delivers one RGBA8 pixel, hence exactly four bytes. A width of 1 in
        // the texture then proves that the data came from here.
        image.width = image.height = 1;
        image.format = FORMAT_RGBA8;
        image.bytes = {1, 2, 3, 4};
        return true;
    }
    bool SaveImage(const ImageData&, const std::wstring&, std::wstring&) override { return false; }
};

} // namespace

TEST(GrafoSys, TheTextureCacheLoadsThroughTheInstalledImageHandler)
{
    GRAFO_REQUIRE_DEVICE();
    TempDir dir;
    std::ofstream(dir.path() + "/any.xyz") << "x";
    int loads = 0;
    CountingHandler* handler = new CountingHandler;
    handler->loads = &loads;
    Sys::ImageHandler(handler);
    AutoPtr<ASimpleTexture> t = Device()->Textures().Acquire(dir.wfile("any.xyz"));
    // Restored before the assertion below: a fatal failure leaves the test at once and would
    // otherwise keep this handler in place for later cases.
    Sys::ImageHandler(nullptr);
    ASSERT_TRUE(t);
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(t->Width(), 1u);
    EXPECT_NE(dynamic_cast<NullImageHandler*>(&Sys::ImageHandler()), nullptr) << "null restores the default";
    // The cache belongs to the shared device, so the entry for this temporary path is removed by
    // hand.
    Device()->Textures().Drop(dir.wfile("any.xyz"));
}

TEST(GrafoSys, WithoutAnInstalledHandlerImagesFailWithAReason)
{
    ImageData image;
    std::wstring error;
    EXPECT_FALSE(Sys::ImageHandler().LoadImage(L"/any/picture.png", image, error));
    // The message has to name both the cause and the file asked for.
    EXPECT_NE(error.find(L"No image handler"), std::wstring::npos);
    EXPECT_NE(error.find(L"/any/picture.png"), std::wstring::npos);
    uint32_t w = 1, h = 1;
    EXPECT_FALSE(Sys::ImageHandler().GetImageSize(L"/any/picture.png", w, h));
    EXPECT_EQ(Sys::ImageHandler().GetActualFormat(L"/any/picture.png"), FORMAT_UNKNOWN);
}
