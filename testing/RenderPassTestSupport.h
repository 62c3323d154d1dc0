#pragma once

// Helpers of the render pass tests (ambient occlusion, snapshots, shadows,
// debug overlay): the program's effect folder on the shader path, unlit
// scene nodes, and a scene drawn through a stage into given targets.

#include <algorithm>
#include <string>
#include <vector>

#include "SceneTestSupport.h"

#include "ARenderList.h"
#include "AVertexBuffer.h"
#include "BaseStage.h"
#include "BlendStates.h"
#include "EffectInstance.h"
#include "FileHandler.h"
#include "GeometryNode.h"
#include "GrafoGeometryUtil.h"
#include "GroupNode.h"
#include "IRenderCamera.h"
#include "Renderer/ZYLSolidEffect.h"
#include "Renderer/ZYLSolidEffectInstance.h"
#include "TestPaths.h"

namespace passtest {

using namespace grafotest;
using Grafo::Graphics::ARenderList;
using Grafo::Graphics::GeometryNode;
using Grafo::Graphics::GroupNode;

// Puts the folders of the program's effect files on the shader path: the
// passes' effects, the graphics layer's effect and fragment library, and the
// ID-buffer and mask effects. At every test, since a test may replace the
// file handler.
inline void UseProgramEffects()
{
    for (const char* sub : {"/zyl/Visualization/Renderer/shaders", "/zyl/Visualization/Renderer/shaders/library",
                            "/zyl/Visualization/shaders"}) {
        const std::string folder = std::string(PLENVIA_SOURCE_DIR) + sub;
        const std::wstring wide(folder.begin(), folder.end());
        const std::vector<std::wstring> paths = Sys::FileHandler().ShaderPaths();
        if (std::find(paths.begin(), paths.end(), wide) == paths.end())
            Sys::FileHandler().AddShaderPath(wide);
    }
}

// A node drawn in one flat colour with the program's unlit effect.
inline AutoPtr<GeometryNode> SolidNode(SimpleMesh* mesh, const vec3<float>& colour)
{
    // The effect reads its file from the shader path: a test that draws
    // with it must not rely on an earlier test having set that path up.
    UseProgramEffects();
    static AutoPtr<zyl::ZYLSolidEffect>* effect =
        new AutoPtr<zyl::ZYLSolidEffect>(new zyl::ZYLSolidEffect(*Device(), false));
    AutoPtr<EffectInstance> made((*effect)->NewInstance());
    auto* solid = dynamic_cast<zyl::ZYLSolidEffectInstance*>(made.get());
    solid->Color(colour);
    return AutoPtr<GeometryNode>(new GeometryNode(mesh, made.get()));
}

// A block on its base, x and y from the minimum to the maximum, z from the
// base, with a normal per face, seen from outside: the program's own box
// builder faces its windings and normals into the box, so both are turned
// round here.
inline AutoPtr<SimpleMesh> BoxOnGround(float x0, float y0, float x1, float y1, float height, float base = 0)
{
    const SBox3 box(vec3<float>(x0, y0, base), vec3<float>(x1, y1, base + height));
    AutoPtr<GeometryNode> node =
        zyl::GrafoGeometryUtil::CreateBox(box, nullptr, VF_POSITION | VF_NORMAL, nullptr, false);
    AutoPtr<SimpleMesh> mesh(node->RenderGeometry());
    zyl::GrafoGeometryUtil::InvertOrientation(*mesh);
    AVertexBuffer& vertices = *mesh->VertexBuffer();
    auto* xyzn = static_cast<float*>(vertices.Lock());
    for (uint32_t i = 0; i < vertices.VertexCount(); ++i)
        for (int k = 3; k < 6; ++k)
            xyzn[6 * i + k] = -xyzn[6 * i + k];
    vertices.Unlock();
    return mesh;
}

// A group node over a render list of the given nodes, with its world box.
inline AutoPtr<GroupNode> Group(const std::vector<AutoPtr<GeometryNode>>& nodes)
{
    AutoPtr<ARenderList> list(new ARenderList);
    for (const auto& n : nodes)
        list->Add(n.get());
    AutoPtr<GroupNode> group(new GroupNode);
    group->World(list.get());
    group->WorldBox(list->Bounds(0));
    return group;
}

inline AutoPtr<ARenderCamera> Camera(const vec3<float>& eye, const vec3<float>& at, const vec3<float>& up,
                                     float fovDegrees, float aspect)
{
    const ADevMatrix view = ADevMatrix::LookAtMatrix(eye, at, up);
    const ADevMatrix projection =
        ADevMatrix::ComputeFOVProjection(fovDegrees * 0.017453292f, aspect, 1.0f, 500.0f, false);
    return AutoPtr<ARenderCamera>(new ARenderCamera(new SharedMatrix(view), new SharedMatrix(projection)));
}

// Draws the world through a stage with back faces culled and depth tested.
inline void DrawScene(Grafo::Objects::IWorld* world, IRenderCamera* camera, ATarget* target, ATarget* depth,
                      const vec4<float>& background = vec4<float>(0, 0, 0, 1))
{
    ContextLock lock;
    AutoPtr<Grafo::Graphics::BaseStage> stage(new Grafo::Graphics::BaseStage(Device()));
    auto set = [&](const wchar_t* name, Grafo::Objects::AObject* value) {
        stage->Arguments()->Find(Grafo::Objects::Intern(name))->SetObject(value);
    };
    set(L"World", dynamic_cast<Grafo::Objects::AObject*>(world));
    set(L"Camera", camera);
    set(L"Target", target);
    set(L"DepthStencil", depth);
    stage->Arguments()->Find(Grafo::Objects::Intern(L"BackgroundColor"))->SetFloat4(background);
    Device()->PushRasterizerState();
    Device()->PushBlendState();
    Device()->PushDepthStencilState();
    Device()->SetRasterizerState(AutoPtr<FillCullBack>(new FillCullBack(Device())).get());
    Device()->SetBlendState(AutoPtr<BlendOff>(new BlendOff).get());
    Device()->SetDepthStencilState(AutoPtr<ZLess>(new ZLess).get());
    stage->Run(0, nullptr);
    Device()->PopRasterizerState();
    Device()->PopBlendState();
    Device()->PopDepthStencilState();
}

inline int Grey(const Frame& f, int x, int y)
{
    return f.at(uint32_t(x), uint32_t(y))[0];
}

} // namespace passtest
