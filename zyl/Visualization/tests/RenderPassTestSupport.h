#pragma once

// Helpers of the render pass tests (ambient occlusion, snapshots, shadows,
// debug overlay): the program's effect folder on the shader path, unlit
// scene nodes, and a scene drawn through a stage into given targets.

#include <string>

#include "SceneTestSupport.h"

#include "ARenderList.h"
#include "BaseStage.h"
#include "BlendStates.h"
#include "EffectInstance.h"
#include "FileHandler.h"
#include "GeometryNode.h"
#include "GroupNode.h"
#include "IRenderCamera.h"
#include "Renderer/ZYLSolidEffect.h"
#include "Renderer/ZYLSolidEffectInstance.h"

namespace passtest {

using namespace grafotest;
using Grafo::Graphics::ARenderList;
using Grafo::Graphics::GeometryNode;
using Grafo::Graphics::GroupNode;

// Adds the folder of the program's effect files once.
inline void UseProgramEffects()
{
    static bool added = [] {
        const std::string folder = std::string(PLENVIA_SOURCE_DIR) + "/zyl/Visualization/Renderer/shaders";
        Sys::FileHandler().AddShaderPath(std::wstring(folder.begin(), folder.end()));
        return true;
    }();
    (void)added;
}

// A node drawn in one flat colour with the program's unlit effect.
inline AutoPtr<GeometryNode> SolidNode(SimpleMesh* mesh, const vec3<float>& colour)
{
    static AutoPtr<zyl::ZYLSolidEffect>* effect = new AutoPtr<zyl::ZYLSolidEffect>(new zyl::ZYLSolidEffect(*Device(), false));
    AutoPtr<EffectInstance> made((*effect)->NewInstance());
    auto* solid = dynamic_cast<zyl::ZYLSolidEffectInstance*>(made.get());
    solid->Color(colour);
    return AutoPtr<GeometryNode>(new GeometryNode(mesh, made.get()));
}

// A box on its base: x and y from the minimum over the size, z from the base.
inline AutoPtr<SimpleMesh> BoxOnGround(float x0, float y0, float x1, float y1, float height, float base = 0)
{
    // BoxMesh makes cubes; a block of any size is a cube scaled in a node
    // matrix, which the ambient-occlusion pass would see through a world
    // matrix too. Here the block is built directly for clear normals.
    const SBox3 box(vec3<float>(x0, y0, base), vec3<float>(x1, y1, base + height));
    std::vector<float> positions, normals;
    std::vector<uint32_t> indices;
    const int faces[6][4] = {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 3, 7, 5}};
    const vec3<float> centre = box.Center();
    for (const auto& q : faces) {
        const uint32_t start = uint32_t(positions.size() / 3);
        vec3<float> mid;
        for (int c : q)
            mid = mid + box[c] * 0.25f;
        vec3<float> n;
        const vec3<float> d = mid - centre;
        const vec3<float> half = (box.Max() - box.Min()) * 0.5f;
        if (std::abs(std::abs(d.x) - half.x) < 1e-4f && half.x > 0) n.x = d.x > 0 ? 1.f : -1.f;
        else if (std::abs(std::abs(d.y) - half.y) < 1e-4f && half.y > 0) n.y = d.y > 0 ? 1.f : -1.f;
        else n.z = d.z > 0 ? 1.f : -1.f;
        for (int c : q) {
            positions.insert(positions.end(), {box[c].x, box[c].y, box[c].z});
            normals.insert(normals.end(), {n.x, n.y, n.z});
        }
        const int tris[2][3] = {{0, 1, 2}, {0, 2, 3}};
        for (const auto& t : tris) {
            uint32_t a = start + t[0], b = start + t[1], c = start + t[2];
            const vec3<float> pa = box[q[t[0]]], pb = box[q[t[1]]], pc = box[q[t[2]]];
            if (Grafo::Dot(Grafo::Cross(pb - pa, pc - pa), n) < 0)
                std::swap(b, c);
            indices.insert(indices.end(), {a, b, c});
        }
    }
    const uint32_t count = uint32_t(positions.size() / 3);
    VertexBufferBuilder vb(count, VF_POSITION | VF_NORMAL);
    vb.SetPositions(0, count, positions.data());
    vb.SetNormals(0, count, normals.data());
    IndexBufferBuilder ib(uint32_t(indices.size()));
    ib.SetIndices(0, 0, uint32_t(indices.size()), indices.data());
    return AutoPtr<SimpleMesh>(
        new SimpleMesh(PRIMITIVE_TRIANGLELIST, vb.ToVertexBuffer(), ib.ToIndexBuffer(nullptr, true), box));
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
