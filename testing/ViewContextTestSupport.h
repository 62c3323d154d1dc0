#pragma once

// Helpers of the graphics context tests: a context made the way a 3D view
// makes one (tile caches off) on an off-screen window or a given window, a
// solid-coloured cube in its world, and pixels of its screenshots.
//
// The test files of the graphics context sort after the graphics share's
// test file on purpose: the share test must be the first to set the share up
// when several tests run in one process.

#include <memory>
#include <string>

#include "FramePassTestSupport.h"

#include "File.h"
#include "GrafoGraphicsContext.h"
#include "GrafoGraphicsContextImpl.h"
#include "MainRenderer.h"
#include "IImage.h"
#include "StandardObjectManager.h"

namespace viewtest {

using namespace frametest;
using zyl::GrafoGraphicsContext;

// The clear colour (0.04, 0.04, 0.2) as bytes.
const Rgb kClearBytes{10, 10, 51};

// Opens up what the graphics context keeps for itself and its subclasses.
class TestContext : public GrafoGraphicsContext {
public:
    using GrafoGraphicsContext::impl;
    using GrafoGraphicsContext::UpdateCameraProjection;
};

// A context on window (null: an off-screen window of width x height) with
// tile caches off, its effects on the shader path.
inline std::unique_ptr<TestContext> MakeContext(int width, int height, void* window = nullptr)
{
    UseFrameEffects(); // the share may be set up already, by another test
    auto context = std::make_unique<TestContext>();
    const std::wstring resources = zyl::File::ApplicationFolder();
    context->Initialize(window, resources.c_str(), 1.0, false);
    UseFrameEffects(); // the first set-up of the share replaces the file handler
    if (!window)
        context->Resize(width, height);
    return context;
}

// The start view's cube: 100 units wide and high in the middle of the
// default world box, in one unlit colour.
inline AutoPtr<GeometryNode> AddCube(GrafoGraphicsContext& context, const vec3<float>& colour, float x0 = 450,
                                     float y0 = 450, float side = 100)
{
    AutoPtr<GeometryNode> cube = SolidNode(BoxOnGround(x0, y0, x0 + side, y0 + side, side).get(), colour);
    context.ObjectManager()->AddNode(cube.get());
    return cube;
}

inline Rgb ImagePixel(const zyl::IImage& image, uint64_t x, uint64_t y)
{
    const unsigned char* p = image.lineData(y, 0) + 4 * x;
    return image.format() == zyl::IImage::BGRA ? Rgb{p[2], p[1], p[0]} : Rgb{p[0], p[1], p[2]};
}

} // namespace viewtest
