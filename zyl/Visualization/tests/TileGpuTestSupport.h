#pragma once

// Helpers of the tile GPU tests (range meshes, conversion, effects,
// occlusion queries): rows of quads with one local ID each, an instance
// buffer of translations, a camera looking down on the plane z = 0 and a
// frame drawn through effect instances into a small target.

#include <functional>
#include <vector>

#include "RenderPassTestSupport.h"

#include "ADrawContext.h"
#include "AIndexBuffer.h"
#include "DynamicBuffer.h"
#include "GeometryNode.h"
#include "RenderItem.h"
#include "Renderer/ZYLSolidEffectInstance.h"
#include "TileCacheRenderer/Misc/EffectManager.h"

namespace tilegpu {

using namespace grafotest;
using Grafo::Graphics::GeometryNode;
using zyl::DynamicBuffer;

const uint32_t kFrameSize = 64;

// The process's effect manager over the test device, made once (with the
// program's effect files on the shader path).
inline const std::shared_ptr<zyl::EffectManager>& Effects()
{
    passtest::UseProgramEffects();
    static auto* effects = new std::shared_ptr<zyl::EffectManager>(
        std::make_shared<zyl::EffectManager>(AutoPtr<AVirtualDevice>(Device())));
    return *effects;
}

// A flat quad per ID along x: quad i covers x from -28 + 20 i to -12 + 20 i
// and y from -10 to 10 at z = 0, wound clockwise seen from above. The IDs
// are given per vertex (four per quad) and per triangle.
struct QuadRow {
    AutoPtr<AVertexBuffer> vertices;
    AutoPtr<AIndexBuffer> indices;
    std::vector<unsigned int> vertexIDs;
    std::vector<unsigned int> triangleIDs;
    SBox3 box;
};

inline QuadRow MakeQuadRow(const std::vector<unsigned int>& ids, bool shortIndices = true)
{
    QuadRow row;
    std::vector<float> p;
    std::vector<uint32_t> index;
    for (size_t i = 0; i < ids.size(); ++i) {
        // 16 wide on a 20 pitch: the gaps keep every quad's pixels inside its
        // own counting band (adjacent quads would share an edge column that
        // the rasteriser gives to one of them).
        const float x0 = -28.0f + 20.0f * float(i), x1 = x0 + 16.0f, y0 = -10, y1 = 10;
        const uint32_t base = uint32_t(4 * i);
        p.insert(p.end(), {x1, y1, 0, x0, y1, 0, x0, y0, 0, x1, y0, 0});
        index.insert(index.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        row.vertexIDs.insert(row.vertexIDs.end(), 4, ids[i]);
        row.triangleIDs.insert(row.triangleIDs.end(), 2, ids[i]);
        row.box.IncludePoint(vec3<float>(x0, y0, 0));
        row.box.IncludePoint(vec3<float>(x1, y1, 0));
    }
    const uint32_t count = uint32_t(p.size() / 3);
    VertexBufferBuilder vb(count, VF_POSITION);
    vb.SetPositions(0, count, p.data());
    IndexBufferBuilder ib(uint32_t(index.size()));
    ib.SetIndices(0, 0, uint32_t(index.size()), index.data());
    row.vertices = vb.ToVertexBuffer();
    row.indices = ib.ToIndexBuffer(nullptr, shortIndices);
    return row;
}

// An unlit instance of one colour (instanced: reads the transform from the
// instance buffer).
inline AutoPtr<EffectInstance> SolidInstance(const vec3<float>& colour, bool instanced)
{
    AutoPtr<GeometryNode> carrier = passtest::SolidNode(nullptr, colour);
    AutoPtr<EffectInstance> instance(carrier->EffectInst());
    dynamic_cast<zyl::ZYLSolidEffectInstance*>(instance.get())->InstancedFlag(instanced);
    return instance;
}

// Clears a target to the background and runs draw with a context whose
// camera looks down on z = 0 from (0, 0, 100); no culling, depth tested.
inline Frame DrawFrame(const std::function<void(ADrawContext&)>& draw,
                       const vec4<float>& background = vec4<float>(0, 0, 1, 1))
{
    static AutoPtr<ATarget>* colour =
        new AutoPtr<ATarget>(Device()->CreateOffscreenTarget(kFrameSize, kFrameSize, FORMAT_RGBA8));
    static AutoPtr<ATarget>* depth = new AutoPtr<ATarget>(Device()->CreateDepthStencilTarget(kFrameSize, kFrameSize));
    {
        ContextLock lock;
        Device()->SetRenderTarget(colour->get(), depth->get());
        Device()->SetViewport(0, 0, kFrameSize, kFrameSize);
        Device()->Clear(CLEAR_TARGET | CLEAR_DEPTH, background, 1.0f, 0);
        Device()->SetRasterizerState(AutoPtr<FillNoCull>(new FillNoCull).get());
        Device()->SetBlendState(AutoPtr<BlendOff>(new BlendOff).get());
        Device()->SetDepthStencilState(AutoPtr<ZLessEqual>(new ZLessEqual).get());
        ADrawContext context(Device());
        CameraLookingDown()->ApplyToDrawContext(context);
        draw(context);
    }
    return ReadFrame(colour->get());
}

// Pixels that differ from the background in x from x0 to x1 (scene units
// at z = 0, the whole height of the frame).
inline int CountDrawn(const Frame& f, float x0, float x1, const vec4<float>& background = vec4<float>(0, 0, 1, 1))
{
    AutoPtr<ARenderCamera> camera = CameraLookingDown();
    const ADevMatrix viewProjection = ADevMatrix::Multiply(camera->ViewMatrix(), camera->ProjectionMatrix());
    int px0 = 0, px1 = 0, py = 0;
    ToPixel(vec3<float>(x0, 0, 0), viewProjection, float(f.width), float(f.height), px0, py);
    ToPixel(vec3<float>(x1, 0, 0), viewProjection, float(f.width), float(f.height), px1, py);
    if (px0 > px1)
        std::swap(px0, px1);
    const uint8_t bg[4] = {uint8_t(background.x * 255), uint8_t(background.y * 255), uint8_t(background.z * 255),
                           uint8_t(background.w * 255)};
    int n = 0;
    for (uint32_t y = 0; y < f.height; ++y)
        for (int x = std::max(px0, 0); x < std::min(px1, int(f.width)); ++x) {
            const uint8_t* c = f.at(uint32_t(x), y);
            if (c[0] != bg[0] || c[1] != bg[1] || c[2] != bg[2])
                ++n;
        }
    return n;
}

} // namespace tilegpu
