// The debug overlay: images in a grid over a finished frame, cell 0 at the
// lower left, refused indexes and calls out of order.

#include "RenderPassTestSupport.h"

#include "LogCapture.h"
#include "Renderer/DebugOverlayRenderer.h"

using namespace passtest;
using zyl::DebugOverlayRenderer;

namespace {

// Draws coloured squares through DebugOverlayRenderer over a blue frame and reads single pixels
// back, so blue means that nothing was drawn there. The normal sequence is initOverlay with the
// target, addSubImage for the cells, then renderOverlay, which lays the result over that target.
// The tests check the cell layout, reuse of the offscreen target, and what happens when the
// sequence is broken.
constexpr uint32_t kOverlaySize = 100;

class ZylDebugOverlay : public ::testing::Test {
protected:
    void SetUp() override
    {
        GRAFO_REQUIRE_DEVICE();
        UseProgramEffects();
        destination = Device()->CreateOffscreenTarget(kOverlaySize, kOverlaySize, FORMAT_RGBA8);
        red = Filled(vec4<float>(1, 0, 0, 1));
        green = Filled(vec4<float>(0, 1, 0, 1));
        Fill(destination.get(), vec4<float>(0, 0, 1, 1));
    }

    // Leaves the target bound on the device, which the test of calls out of order relies on.
    static void Fill(ATarget* t, const vec4<float>& colour)
    {
        ContextLock lock;
        Device()->SetRenderTarget(t, nullptr);
        Device()->Clear(CLEAR_TARGET, colour, 1, 0);
    }

    AutoPtr<IBaseRaster> Filled(const vec4<float>& colour)
    {
        AutoPtr<ATarget> t = Device()->CreateOffscreenTarget(8, 8, FORMAT_RGBA8);
        Fill(t.get(), colour);
        // The returned pointer has to hold its own reference, since t gives up its one on return.
        return AutoPtr<IBaseRaster>(t.get());
    }

    // The pixel at the unit-square point (x right, y up).
    static const uint8_t* At(const Frame& f, float x, float y)
    {
        // Frame rows count from the top, so y is turned over: (0.1, 0.1) reads column 10, row 90.
        // Keep x below 1 and y above 0, or the index falls outside the frame.
        return f.at(uint32_t(x * kOverlaySize), uint32_t((1 - y) * kOverlaySize));
    }

    static std::array<int, 3> Rgb(const uint8_t* p) { return {p[0], p[1], p[2]}; }

    AutoPtr<ATarget> destination;
    AutoPtr<IBaseRaster> red, green;
};

const std::array<int, 3> kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255};

} // namespace

TEST_F(ZylDebugOverlay, OneCellCoversFromPoint08ToPoint72)
{
    DebugOverlayRenderer overlay(AutoPtr<AVirtualDevice>(Device()), 1);
    // The grid fills the lower left 0.8 of the frame, and an image is inset by a tenth of its
    // cell. One cell is 0.8 wide, so the image runs from 0.08 to 0.8 - 0.08 = 0.72.
    const DebugOverlayRenderer::Rect r = overlay.cellRect(0);
    EXPECT_FLOAT_EQ(r.x0, 0.08f);
    EXPECT_FLOAT_EQ(r.y0, 0.08f);
    EXPECT_FLOAT_EQ(r.x1, 0.72f);
    EXPECT_FLOAT_EQ(r.y1, 0.72f);
    {
        ContextLock lock;
        overlay.initOverlay(destination);
        overlay.addSubImage(red, 0);
        overlay.renderOverlay();
    }
    const Frame f = ReadFrame(destination.get());
    EXPECT_EQ(Rgb(At(f, 0.1f, 0.1f)), kRed);
    EXPECT_EQ(Rgb(At(f, 0.7f, 0.7f)), kRed);
    EXPECT_EQ(Rgb(At(f, 0.4f, 0.4f)), kRed);
    // Points just left, right, below and above the image, and one beyond the grid. The two at 0.75
    // lie inside the cell but in its margin.
    for (const auto& p :
         {std::pair<float, float>{0.05f, 0.4f}, {0.75f, 0.4f}, {0.4f, 0.05f}, {0.4f, 0.75f}, {0.9f, 0.9f}})
        EXPECT_EQ(Rgb(At(f, p.first, p.second)), kBlue) << p.first << "," << p.second;
    SaveFrameIfFailed(f);
}

TEST_F(ZylDebugOverlay, CellsRunRightwardsThenUpwardsAndSixteenIsRefused)
{
    // The number is the count of cells along one side, so 4 allows the indexes 0 to 15.
    DebugOverlayRenderer overlay(AutoPtr<AVirtualDevice>(Device()), 4);
    zyltest::LogCapture log;
    {
        ContextLock lock;
        overlay.initOverlay(destination);
        overlay.addSubImage(red, 0);
        overlay.addSubImage(green, 15);
        // The first index past the grid. It must log once and leave the other images alone.
        overlay.addSubImage(red, 16);
        overlay.renderOverlay();
    }
    EXPECT_EQ(log.count("Overlay index out of range. Cannot draw overlay"), 1);
    const Frame f = ReadFrame(destination.get());
    // Cells are 0.2 wide; the image lies 0.02 inside its cell.
    EXPECT_EQ(Rgb(At(f, 0.1f, 0.1f)), kRed) << "cell 0 at the lower left";
    // Index 15 is column 3, row 3: the image spans 0.6 + 0.02 to 0.8 - 0.02 both ways, which
    // contains 0.7.
    EXPECT_EQ(Rgb(At(f, 0.7f, 0.7f)), kGreen) << "cell 15 at the upper right of the grid";
    EXPECT_EQ(Rgb(At(f, 0.3f, 0.1f)), kBlue) << "cell 1 is empty";
    EXPECT_EQ(Rgb(At(f, 0.9f, 0.9f)), kBlue) << "the band beyond the grid stays empty";
    SaveFrameIfFailed(f);
}

TEST_F(ZylDebugOverlay, InitOverlayReusesAndClearsTheOffscreenTarget)
{
    DebugOverlayRenderer overlay(AutoPtr<AVirtualDevice>(Device()), 2);
    ContextLock lock;
    overlay.initOverlay(destination);
    // Holding a reference keeps the address from being given to a new target, so the pointer
    // comparisons below mean what they say.
    AutoPtr<ATarget> first(overlay.overlayTarget());
    overlay.addSubImage(red, 0);
    // A different object of equal size and format, to show that reuse does not depend on which
    // target is passed.
    AutoPtr<ATarget> other = Device()->CreateOffscreenTarget(kOverlaySize, kOverlaySize, FORMAT_RGBA8);
    Fill(other.get(), vec4<float>(0, 0, 1, 1));
    overlay.initOverlay(other);
    EXPECT_EQ(overlay.overlayTarget(), first.get()) << "same size and format";
    overlay.addSubImage(green, 3);
    overlay.renderOverlay();
    const Frame f = ReadFrame(other.get());
    EXPECT_EQ(Rgb(At(f, 0.1f, 0.1f)), kBlue) << "the red image went with the clear";
    // With two cells a side, cell 3 is the upper right one and its image spans 0.44 to 0.76.
    EXPECT_EQ(Rgb(At(f, 0.6f, 0.6f)), kGreen);
    // renderOverlay may be repeated: the images stay until the next init.
    Fill(other.get(), vec4<float>(0, 0, 1, 1));
    overlay.renderOverlay();
    EXPECT_EQ(Rgb(At(ReadFrame(other.get()), 0.6f, 0.6f)), kGreen);
    AutoPtr<ATarget> larger = Device()->CreateOffscreenTarget(kOverlaySize * 2, kOverlaySize, FORMAT_RGBA8);
    overlay.initOverlay(larger);
    EXPECT_NE(overlay.overlayTarget(), first.get()) << "a new size makes a new target";
}

TEST_F(ZylDebugOverlay, CallsOutOfOrderDrawNothing)
{
    DebugOverlayRenderer overlay(AutoPtr<AVirtualDevice>(Device()), 2);
    zyltest::LogCapture log;
    ContextLock lock;
    AutoPtr<ATarget> bound = Device()->CreateOffscreenTarget(kOverlaySize, kOverlaySize, FORMAT_RGBA8);
    // This binds the target, so a stray draw by the calls below would land in it and show as red.
    Fill(bound.get(), vec4<float>(0, 0, 1, 1));
    overlay.addSubImage(red, 0);
    overlay.renderOverlay();
    EXPECT_EQ(log.count("endFrame() called without passing a target in beginFrame() first"), 1);
    EXPECT_EQ(log.count("addSubImage() called before initOverlay(); image not drawn"), 1);
    EXPECT_EQ(Rgb(At(ReadFrame(bound.get()), 0.1f, 0.1f)), kBlue) << "the bound target is untouched";
    // A null target counts as none, so the next renderOverlay logs the message again and draws
    // nothing.
    overlay.initOverlay(nullptr);
    overlay.renderOverlay();
    EXPECT_EQ(log.count("endFrame() called without passing a target in beginFrame() first"), 2);
}
