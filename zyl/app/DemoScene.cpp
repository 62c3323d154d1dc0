#include "DemoScene.h"

#include <cstdint>

#include "AutoPtr.h"
#include "AVirtualDevice.h"
#include "GeometryNode.h"
#include "IndexBufferBuilder.h"
#include "SBox3.h"
#include "SimpleMesh.h"
#include "StandardObjectManager.h"
#include "VertexBufferBuilder.h"
#include "ZYLBasicMaterialEffect.h"
#include "ZYLBasicMaterialEffectInstance.h"

namespace zyl {

namespace {

using Grafo::vec3;
using Grafo::Objects::AutoPtr;
namespace GD = Grafo::Devices;
namespace GG = Grafo::Graphics;

struct Block {
    float x0, y0, x1, y1, height;
    vec3<float> colour;
};

// An axis-aligned box from lo to hi: four vertices per face with the face's
// outward normal, two triangles per face, each wound counter-clockwise seen
// from outside (its right-hand normal points out), which the graphics layer
// takes as the front face. The winding matters even though the window draws
// both faces: the ambient-occlusion pass turns the normal of a back face
// round, and a box wound inside out comes out black under it.
AutoPtr<GD::SimpleMesh> BoxMesh(const vec3<float>& lo, const vec3<float>& hi)
{
    // Per face: its normal and the four corners (indices into the eight
    // corners, bit 0 = x, bit 1 = y, bit 2 = z from lo to hi).
    struct Face {
        vec3<float> normal;
        int corners[4];
    };
    static const Face faces[6] = {
        {{-1, 0, 0}, {0, 2, 6, 4}}, {{1, 0, 0}, {1, 5, 7, 3}},  {{0, -1, 0}, {0, 4, 5, 1}},
        {{0, 1, 0}, {2, 3, 7, 6}},  {{0, 0, -1}, {0, 1, 3, 2}}, {{0, 0, 1}, {4, 6, 7, 5}},
    };
    float positions[24 * 3], normals[24 * 3];
    uint32_t indices[36];
    for (int f = 0; f < 6; ++f) {
        for (int k = 0; k < 4; ++k) {
            const int c = faces[f].corners[k], v = 4 * f + k;
            positions[3 * v + 0] = (c & 1) ? hi.x : lo.x;
            positions[3 * v + 1] = (c & 2) ? hi.y : lo.y;
            positions[3 * v + 2] = (c & 4) ? hi.z : lo.z;
            normals[3 * v + 0] = faces[f].normal.x;
            normals[3 * v + 1] = faces[f].normal.y;
            normals[3 * v + 2] = faces[f].normal.z;
        }
        const uint32_t b = 4 * f, quad[6] = {b, b + 2, b + 1, b, b + 3, b + 2};
        for (int k = 0; k < 6; ++k)
            indices[6 * f + k] = quad[k];
    }
    GD::VertexBufferBuilder vertices(24, GD::VF_POSITION | GD::VF_NORMAL);
    vertices.SetPositions(0, 24, positions);
    vertices.SetNormals(0, 24, normals);
    GD::IndexBufferBuilder triangles(36);
    triangles.SetIndices(0, 0, 36, indices);
    return AutoPtr<GD::SimpleMesh>(new GD::SimpleMesh(GD::PRIMITIVE_TRIANGLELIST, vertices.ToVertexBuffer(),
                                                      triangles.ToIndexBuffer(nullptr, true),
                                                      Grafo::Objects::SBox3(lo, hi)));
}

} // namespace

void DemoScene::Build(GD::AVirtualDevice& device, GG::StandardObjectManager& objects)
{
    AutoPtr<zyl::ZYLBasicMaterialEffect> effect(new zyl::ZYLBasicMaterialEffect(device, false));
    auto add = [&](const vec3<float>& lo, const vec3<float>& hi, const vec3<float>& colour) {
        AutoPtr<GD::EffectInstance> instance(effect->NewInstance());
        if (auto* material = dynamic_cast<zyl::ZYLBasicMaterialEffectInstance*>(instance.get())) {
            material->DiffuseColor(colour);
            material->AmbientColor(colour * 0.35f);
        }
        AutoPtr<GG::GeometryNode> node(new GG::GeometryNode(BoxMesh(lo, hi).get(), instance.get()));
        objects.AddNode(node.get());
    };
    // The ground: a thin slab, so that its top is the plane z = 0.
    add(vec3<float>(100, 100, -2), vec3<float>(900, 900, 0), vec3<float>(0.45f, 0.55f, 0.4f));
    const Block blocks[] = {
        {430, 430, 570, 570, 180, {0.85f, 0.85f, 0.8f}}, {300, 460, 380, 560, 90, {0.8f, 0.35f, 0.3f}},
        {620, 420, 700, 520, 130, {0.35f, 0.5f, 0.8f}},  {460, 280, 560, 360, 60, {0.9f, 0.75f, 0.35f}},
        {600, 620, 720, 700, 45, {0.55f, 0.4f, 0.7f}},   {290, 640, 360, 720, 220, {0.6f, 0.6f, 0.65f}},
    };
    for (const Block& b : blocks)
        add(vec3<float>(b.x0, b.y0, 0), vec3<float>(b.x1, b.y1, b.height), b.colour);
}

} // namespace zyl
