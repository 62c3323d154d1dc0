// The sky pass: the background colour without a sky, a cube-map box from a
// DDS written by our own writer showing each face in its direction, a dome
// showing its zenith and nadir rows, reloading a replaced file, and the
// refused and failing choices.
#include "FramePassTestSupport.h"

#include <filesystem>

#include "ASimpleTexture.h"
#include "GrafoImageUtil.h"
#include "ISkyNode.h"
#include "RastixImageHandler.h"
#include "SkyBox.h"
#include "SkyDome.h"
#include "SkyRenderer.h"

using namespace frametest;
using zyl::SkyRenderer;
using zyl::SkyType;
namespace fs = std::filesystem;

namespace {

const uint32_t kSkySize = 32;
const vec4<float> kSkyBackground(0.04f, 0.04f, 0.2f, 1.0f);

// Writes an image whose rows [0, split) have colour top and the rest bottom.
void WritePng(const fs::path& path, uint32_t side, const Rgb& top, const Rgb& bottom, uint32_t split)
{
    ImageData d;
    d.width = side;
    d.height = side;
    d.format = FORMAT_RGBA8;
    for (uint32_t y = 0; y < side; ++y)
        for (uint32_t x = 0; x < side; ++x) {
            const Rgb& c = y < split ? top : bottom;
            d.bytes.insert(d.bytes.end(), {uint8_t(c.r), uint8_t(c.g), uint8_t(c.b), 255});
        }
    std::wstring error;
    ASSERT_TRUE(Sys::ImageHandler().SaveImage(d, path.wstring(), error)) << std::string(error.begin(), error.end());
}

// A camera at the given place looking along a direction, 45 degrees.
AutoPtr<ARenderCamera> Looking(const vec3<float>& eye, const vec3<float>& direction)
{
    const vec3<float> up = std::abs(direction.z) > 0.5f ? vec3<float>(0, 1, 0) : vec3<float>(0, 0, 1);
    ADevMatrix view;
    ADevMatrix::ComputeViewMatrix(eye, direction, up, view);
    const ADevMatrix projection = ADevMatrix::ComputeFOVProjection(45 * 0.017453292f, 1.0f, 1.0f, 1000.0f, false);
    return AutoPtr<ARenderCamera>(new ARenderCamera(new SharedMatrix(view), new SharedMatrix(projection)));
}

class SkyPass : public ::testing::Test {
protected:
    void SetUp() override
    {
        FRAME_REQUIRE_DEVICE();
        Sys::ImageHandler(new Grafo::Devices::RastixImageHandler(false));
        sky = std::make_unique<SkyRenderer>(AutoPtr<AVirtualDevice>(Device()), kSkyBackground);
        target = Device()->CreateOffscreenTarget(kSkySize, kSkySize, FORMAT_RGBA8);
    }
    // The six faces +x, -x, +y, -y, +z, -z in colours of their own, stored
    // as a cube DDS.
    std::wstring WriteCube(const std::string& name, int shift = 0)
    {
        zyl::GrafoImageUtil::CubeMapPlaneImages faces;
        for (int i = 0; i < 6; ++i) {
            const fs::path p = fs::path(folder.path()) / (name + std::to_string(i) + ".png");
            WritePng(p, 8, faceColours[(i + shift) % 6], faceColours[(i + shift) % 6], 8);
            faces.faces[i] = p.wstring();
        }
        const std::wstring path = (fs::path(folder.path()) / (name + ".dds")).wstring();
        EXPECT_TRUE(zyl::GrafoImageUtil::createAndStoreCubeMapAsDDS(faces, Device(), path, true));
        return path;
    }
    Rgb CentreLooking(const vec3<float>& direction, const vec3<float>& eye = vec3<float>(0, 0, 0))
    {
        sky->render(target, AutoPtr<IRenderCamera>(Looking(eye, direction).get()));
        const Frame f = ReadFrame(target.get());
        SaveFrameIfFailed(f);
        return RgbAt(f, kSkySize / 2, kSkySize / 2);
    }

    const Rgb faceColours[6] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}, {0, 255, 255}, {255, 0, 255}};
    plenviatest::ScratchFolder folder{"pvsky"};
    std::unique_ptr<SkyRenderer> sky;
    AutoPtr<ATarget> target;
};

} // namespace

TEST_F(SkyPass, WithoutSkyTheTargetIsClearedToTheBackgroundColour)
{
    EXPECT_TRUE(sky->initialize(SkyType::None, L""));
    EXPECT_EQ(sky->skyType(), SkyType::None);
    EXPECT_FALSE(sky->getEnvironmentTexture());
    EXPECT_FALSE(sky->getSkyNode());
    EXPECT_EQ(CentreLooking(vec3<float>(1, 0, 0)), (Rgb{10, 10, 51}));
    sky->setClearColor(vec4<float>(1, 0, 0, 1));
    EXPECT_EQ(CentreLooking(vec3<float>(1, 0, 0)), (Rgb{255, 0, 0}));
    // Without a camera there is nothing to draw a sky with; the clear
    // still happens.
    sky->render(target, AutoPtr<IRenderCamera>());
    EXPECT_EQ(RgbAt(ReadFrame(target.get()), 1, 1), (Rgb{255, 0, 0}));
}

TEST_F(SkyPass, TheBoxShowsEachFaceInItsDirectionWhereverTheViewerIs)
{
    const std::wstring file = WriteCube("sky");
    ASSERT_TRUE(sky->initialize(SkyType::Box, file));
    EXPECT_EQ(sky->skyType(), SkyType::Box);
    ASSERT_TRUE(sky->getEnvironmentTexture());
    EXPECT_TRUE(sky->getEnvironmentTexture()->IsCube());
    EXPECT_EQ(sky->getSkyNode()->getName(), L"sky");
    // The cube is Y-up and the world Z-up: the texture coordinate of a
    // direction (x, y, z) is (x, z, y).
    struct Case {
        vec3<float> direction;
        int face;
    };
    const Case cases[] = {{{1, 0, 0}, 0},  {{-1, 0, 0}, 1}, {{0, 0, 1}, 2},
                          {{0, 0, -1}, 3}, {{0, 1, 0}, 4},  {{0, -1, 0}, 5}};
    for (const Case& c : cases) {
        EXPECT_EQ(CentreLooking(c.direction), faceColours[c.face])
            << "looking along (" << c.direction.x << ", " << c.direction.y << ", " << c.direction.z << ")";
        EXPECT_EQ(CentreLooking(c.direction, vec3<float>(5000, -300, 80)), faceColours[c.face])
            << "the sky does not move with the viewer";
    }
}

TEST_F(SkyPass, ChoosingTheSameFileAgainReadsItAnew)
{
    const std::wstring file = WriteCube("again");
    ASSERT_TRUE(sky->initialize(SkyType::Box, file));
    const auto first = sky->getEnvironmentTexture();
    // The file is replaced on disk under the same name.
    WriteCube("again", 1);
    ASSERT_TRUE(sky->initialize(SkyType::Box, file));
    EXPECT_NE(sky->getEnvironmentTexture().get(), first.get());
    EXPECT_EQ(CentreLooking(vec3<float>(1, 0, 0)), faceColours[1]) << "the new pixels show";
}

TEST_F(SkyPass, TheDomeShowsItsTopRowsAboveAndItsBottomRowsBelow)
{
    const fs::path image = fs::path(folder.path()) / "dome.png";
    WritePng(image, 16, Rgb{200, 30, 30}, Rgb{30, 30, 200}, 8);
    ASSERT_TRUE(sky->initialize(SkyType::Sphere, image.wstring()));
    EXPECT_EQ(sky->skyType(), SkyType::Sphere);
    EXPECT_TRUE(sky->getEnvironmentTexture());
    EXPECT_EQ(sky->getSkyNode()->getName(), L"dome");
    const Rgb up = CentreLooking(vec3<float>(0, 0, 1)), down = CentreLooking(vec3<float>(0, 0, -1));
    EXPECT_TRUE(Near(up, (Rgb{200, 30, 30}), 2)) << "zenith: " << up;
    EXPECT_TRUE(Near(down, (Rgb{30, 30, 200}), 2)) << "nadir: " << down;
}

TEST_F(SkyPass, RefusedAndFailingChoices)
{
    const std::wstring file = WriteCube("kept");
    ASSERT_TRUE(sky->initialize(SkyType::Box, file));
    const auto texture = sky->getEnvironmentTexture();
    // Type 3 ("physical") is drawn by no sky node: refused, nothing changes.
    EXPECT_FALSE(sky->initialize(SkyType(3), file));
    EXPECT_EQ(sky->skyType(), SkyType::Box);
    EXPECT_EQ(sky->getEnvironmentTexture().get(), texture.get());
    EXPECT_EQ(CentreLooking(vec3<float>(1, 0, 0)), faceColours[0]) << "the box still shows";

    // A missing file leaves no sky: the background colour only.
    const std::wstring missing = (fs::path(folder.path()) / "missing.dds").wstring();
    EXPECT_FALSE(sky->initialize(SkyType::Box, missing));
    EXPECT_EQ(sky->skyType(), SkyType::None);
    EXPECT_FALSE(sky->getEnvironmentTexture());
    EXPECT_EQ(CentreLooking(vec3<float>(1, 0, 0)), (Rgb{10, 10, 51}));
    EXPECT_FALSE(sky->initialize(SkyType::Sphere, missing));
    EXPECT_EQ(sky->skyType(), SkyType::None);

    // A file that is no image fails to load.
    const fs::path junk = fs::path(folder.path()) / "junk.dds";
    std::ofstream(junk) << "not an image";
    EXPECT_FALSE(sky->initialize(SkyType::Box, junk.wstring()));
    EXPECT_EQ(sky->skyType(), SkyType::None);

    // Built directly with a missing file, a dome still gets its geometry
    // (without an effect); a box gets none.
    AutoPtr<zyl::SkyDome> dome(new zyl::SkyDome(Device(), missing));
    ASSERT_TRUE(dome->RenderGeometry());
    EXPECT_EQ(dome->RenderGeometry()->PrimitiveCount(), 8192u);
    EXPECT_FALSE(dome->effectInstance());
    AutoPtr<zyl::SkyBox> box(new zyl::SkyBox(Device(), missing));
    EXPECT_FALSE(box->RenderGeometry());
    EXPECT_TRUE(box->isDx10()) << "the device reports DirectX 10";
    AutoPtr<zyl::SkyBox> built(new zyl::SkyBox(Device(), file));
    ASSERT_TRUE(built->RenderGeometry());
    EXPECT_EQ(built->RenderGeometry()->PrimitiveCount(), 12u);
    EXPECT_EQ(built->getUsedDDSFile(), file);
}
