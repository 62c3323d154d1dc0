#pragma once

// Helpers of the graphics context tests of picking, gizmos and the console:
// an initialised context without tile caches drawing off-screen (null
// window handle) at a fixed size, and a box in its world.

#include <memory>

#include "FramePassTestSupport.h"

#include "GrafoGeometry.h"
#include "GrafoGraphicsContext.h"
#include "GrafoGraphicsContextImpl.h"
#include "SharedMatrix.h"
#include "StandardObjectManager.h"

namespace contexttest {

using namespace frametest;

constexpr int Width = 320;
constexpr int Height = 240;

// The context with its private record and protected operations in reach of
// the tests.
class TestContext : public zyl::GrafoGraphicsContext {
public:
    using GrafoGraphicsContext::clearHighlighting;
    using GrafoGraphicsContext::impl;
    using GrafoGraphicsContext::updateHighlighting;
};

// A context initialised without tile caches on an off-screen window of
// Width x Height; its camera starts at (500, 500, 550) looking down.
inline std::unique_ptr<TestContext> MakeContext()
{
    auto context = std::make_unique<TestContext>();
    // The effects come from the source tree (below), so any folder serves.
    const std::string folder = std::string(PLENVIA_SOURCE_DIR) + "/resources";
    context->Initialize(nullptr, std::wstring(folder.begin(), folder.end()).c_str(), 1.0, false);
    // The graphics share may have installed its own file handler.
    UseFrameEffects();
    UseProgramEffects();
    context->Resize(Width, Height);
    return context;
}

// A node of the context's unit cube, scaled and moved to span lo to hi,
// drawn in one flat colour.
inline AutoPtr<GeometryNode> BoxNode(zyl::GrafoGraphicsContext& context, const vec3<float>& lo, const vec3<float>& hi,
                                     const vec3<float>& colour)
{
    AutoPtr<GeometryNode> node = SolidNode(context.GetCubeMesh(), colour);
    const vec3<float> size = hi - lo;
    node->WorldMatrix(new Grafo::Objects::SharedMatrix(
        ADevMatrix::Multiply(ADevMatrix::Scaling(size.x, size.y, size.z), ADevMatrix::Translation(lo.x, lo.y, lo.z))));
    return node;
}

} // namespace contexttest
