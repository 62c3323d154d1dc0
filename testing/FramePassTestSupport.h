#pragma once

// Helpers of the frame pass tests (main renderer, scene, gizmo, mask, blend,
// blur, sky, overlay): both effect folders on the shader path, targets
// filled with one colour, flat quads at a given place, and a camera looking
// down at the origin.

#include <algorithm>
#include <cstring>
#include <string>

#include "RenderPassTestSupport.h"

#include "ARenderList.h"
#include "ClassFactory.h"
#include "GeometryNode.h"
#include "IHighlighting.h"
#include "ObjModel.h"
#include "ObjectInfoManager.h"
#include "SelectionShaders.h"
#include "IndexBufferBuilder.h"
#include "SimpleMesh.h"
#include "VertexBufferBuilder.h"
#include "TestPaths.h"

namespace frametest {

using namespace passtest;

// The program's effects and the ID-buffer and mask effects on the shader
// path. Checked at every call, not once: a test of the graphics share
// installs a file handler of its own.
inline void UseFrameEffects()
{
    for (const char* sub : {"/zyl/Visualization/Renderer/shaders", "/zyl/Visualization/shaders"}) {
        const std::string folder = std::string(PLENVIA_SOURCE_DIR) + sub;
        const std::wstring wide(folder.begin(), folder.end());
        const std::vector<std::wstring> paths = Sys::FileHandler().ShaderPaths();
        if (std::find(paths.begin(), paths.end(), wide) == paths.end())
            Sys::FileHandler().AddShaderPath(wide);
    }
}

#define FRAME_REQUIRE_DEVICE()                                            \
    do {                                                                  \
        if (!::grafotest::Device())                                       \
            GTEST_SKIP() << "no OpenGL 3.3 core context on this machine"; \
        ::frametest::UseFrameEffects();                                   \
    } while (0)

// A colour target of one colour.
inline AutoPtr<ATarget> FilledTarget(uint32_t w, uint32_t h, const vec4<float>& colour, int samples = 1)
{
    AutoPtr<ATarget> t = Device()->CreateOffscreenTarget(w, h, FORMAT_RGBA8, samples);
    ContextLock lock;
    Device()->SetRenderTarget(t.get(), nullptr);
    Device()->Clear(CLEAR_TARGET, colour, 1.0f, 0);
    return t;
}

// A rectangle in the plane z from (x0, y0) to (x1, y1), facing a camera
// above it (CameraLookingDown); twoSided adds the other winding, so that it
// shows whatever the view and the culling (and is drawn twice where both
// sides are drawn).
inline AutoPtr<SimpleMesh> Rectangle(float x0, float y0, float x1, float y1, float z, bool twoSided = false)
{
    const float p[] = {x0, y0, z, x1, y0, z, x1, y1, z, x0, y1, z};
    const uint32_t indices[] = {0, 1, 2, 0, 2, 3, 0, 2, 1, 0, 3, 2};
    const uint32_t count = twoSided ? 12 : 6;
    VertexBufferBuilder vb(4, VF_POSITION);
    vb.SetPositions(0, 4, p);
    IndexBufferBuilder ib(count);
    ib.SetIndices(0, 0, count, indices);
    return AutoPtr<SimpleMesh>(new SimpleMesh(PRIMITIVE_TRIANGLELIST, vb.ToVertexBuffer(),
                                              ib.ToIndexBuffer(nullptr, true),
                                              SBox3(vec3<float>(x0, y0, z), vec3<float>(x1, y1, z))));
}

// A flat-coloured square of half side h centred at c (in its plane z).
inline AutoPtr<GeometryNode> Square(const vec3<float>& c, float h, const vec3<float>& colour)
{
    return SolidNode(Rectangle(c.x - h, c.y - h, c.x + h, c.y + h, c.z).get(), colour);
}

inline AutoPtr<ARenderList> World(const std::vector<AutoPtr<GeometryNode>>& nodes)
{
    AutoPtr<ARenderList> list(new ARenderList);
    for (const auto& n : nodes)
        list->Add(n.get());
    return list;
}

// Where a scene point lands in a square frame of side size seen by camera.
inline std::pair<uint32_t, uint32_t> PixelOf(IRenderCamera* camera, const vec3<float>& p, uint32_t size)
{
    int x = 0, y = 0;
    ToPixel(p, ADevMatrix::Multiply(camera->ViewMatrix(), camera->ProjectionMatrix()), float(size), float(size), x, y);
    return {uint32_t(x), uint32_t(y)};
}

// The three colour bytes of a pixel, for readable failures.
struct Rgb {
    int r, g, b;
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};
inline Rgb RgbAt(const Frame& f, uint32_t x, uint32_t y)
{
    const uint8_t* p = f.at(x, y);
    return Rgb{p[0], p[1], p[2]};
}
inline std::ostream& operator<<(std::ostream& out, const Rgb& c)
{
    return out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}
inline bool Near(const Rgb& a, const Rgb& b, int tolerance)
{
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

// A highlighting source that names one object, so that the manager reports
// highlighting as active (gizmos carry their colours in the manager).
class OneObjectHighlighting : public zyl::IHighlighting {
public:
    bool getColors(std::map<zyl::ObjectInfo, zyl::Color4B>&) override { return false; }
    bool isEmpty() const override { return !active; }
    bool active = true;
};

// An object info manager over the selection effects, with highlighting on.
struct HighlightingSetup {
    HighlightingSetup()
    {
        shaders = std::make_shared<zyl::SelectionShaders>(*Device());
        manager = std::make_shared<zyl::ObjectInfoManager>(Device(), shaders);
        source = std::make_shared<OneObjectHighlighting>();
        manager->setHighlighting(source);
    }
    // Registers the node as a gizmo highlighted in the colour.
    void highlight(Grafo::Graphics::ARenderNode* node, const zyl::Color4B& colour)
    {
        manager->setGizmoHighlighting(manager->registerGizmo(node), colour);
    }
    std::shared_ptr<zyl::SelectionShaders> shaders;
    std::shared_ptr<zyl::ObjectInfoManager> manager;
    std::shared_ptr<OneObjectHighlighting> source;
};

// A mask texel read as the little-endian 0xAARRGGBB it holds.
inline uint32_t MaskValue(const Frame& f, uint32_t x, uint32_t y)
{
    uint32_t v;
    std::memcpy(&v, f.at(x, y), 4);
    return v;
}
inline uint32_t Argb(const zyl::Color4B& c)
{
    return uint32_t(c.a) << 24 | uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b;
}

inline bool FactoryHas(const wchar_t* name)
{
    return Grafo::Objects::ObjModel::Factory().Contains(Grafo::Objects::Intern(name));
}

} // namespace frametest
