#include "GrafoGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "ADevMatrix.h"
#include "AVirtualDevice.h"
#include "BoundedPlane.h"
#include "BoundedPlaneNode.h"
#include "DeviceCaches.h"
#include "GeometryNode.h"
#include "GrafoGraphicsContext.h"
#include "IndexBufferBuilder.h"
#include "MathUtils.h"
#include "SBox3.h"
#include "SharedMatrix.h"
#include "SimpleMesh.h"
#include "VertexBufferBuilder.h"
#include "VertexFormat.h"
#include "ZYLBasicMaterialEffect.h"
#include "ZYLBasicMaterialEffectInstance.h"
#include "ZYLSolidEffect.h"
#include "ZYLSolidEffectInstance.h"

namespace zyl {

namespace GD = Grafo::Devices;
namespace GG = Grafo::Graphics;
using Grafo::Objects::ADevMatrix;
using Grafo::Objects::AutoPtr;
using Grafo::Objects::SBox3;

namespace {

// The angle step of a ring of n positions whose last repeats the first:
// 1 / (n - 1) in single precision times 2 pi, rounded to single precision.
float TurnStep(int n)
{
    return float(double(1.0f / float(n - 1)) * 2.0 * MathUtils::Pi);
}

// Positions and normals as xyz triples, and the triangle list over them.
struct MeshData {
    std::vector<float> positions;
    std::vector<float> normals;
    std::vector<uint32_t> indices;

    void addVertex(float x, float y, float z, float nx, float ny, float nz)
    {
        positions.insert(positions.end(), {x, y, z});
        normals.insert(normals.end(), {nx, ny, nz});
    }
    void addTriangle(uint32_t a, uint32_t b, uint32_t c) { indices.insert(indices.end(), {a, b, c}); }
    uint32_t vertexCount() const { return uint32_t(positions.size() / 3); }
};

// A triangle list of position and normal vertices with the box of its
// positions.
GD::SimpleMesh* ToMesh(GD::AVirtualDevice& device, const MeshData& data)
{
    const uint32_t count = data.vertexCount();
    GD::VertexBufferBuilder vertices(count, device.Caches().Formats().Acquire(GD::VF_POSITION | GD::VF_NORMAL));
    vertices.SetPositions(0, count, data.positions.data());
    vertices.SetNormals(0, count, data.normals.data());
    GD::IndexBufferBuilder indices(uint32_t(data.indices.size()));
    indices.SetIndices(0, 0, uint32_t(data.indices.size()), data.indices.data());
    SBox3 box;
    for (uint32_t i = 0; i < count; ++i)
        box.IncludePoint({data.positions[3 * i], data.positions[3 * i + 1], data.positions[3 * i + 2]});
    return new GD::SimpleMesh(GD::PRIMITIVE_TRIANGLELIST, vertices.ToVertexBuffer(&device),
                              indices.ToIndexBuffer(&device, true), box);
}

// The angles of n ring positions, 0, s, 2s, ... with s = 2 pi / (n - 1).
// The step is added up in single precision, so the last position lands on
// (not exactly at) the first and closes the ring.
std::vector<float> RingAngles(int n)
{
    const float step = TurnStep(n);
    std::vector<float> angles(static_cast<size_t>(n));
    float angle = 0.f;
    for (float& a : angles) {
        a = angle;
        angle += step;
    }
    return angles;
}

Grafo::vec3<float> ToFloat3(const Vec<3, float>& v)
{
    return Grafo::vec3<float>(v.x, v.y, v.z);
}

// v * m for a row vector, the upper 3 x 3 of m only.
Grafo::vec3<float> Rotate(const Grafo::vec3<float>& v, const ADevMatrix& m)
{
    return ADevMatrix::TransformNormal(v, m);
}

// A material instance of the program's lit effect with the colour as
// diffuse colour, the ambient colour scaled from it, no specular light and
// the alpha as opacity.
AutoPtr<GD::EffectInstance> MaterialInstance(GD::ARenderEffect& effect, const Vec<4, float>& colour, float ambient)
{
    AutoPtr<GD::EffectInstance> made(effect.NewInstance());
    if (auto* material = dynamic_cast<ZYLBasicMaterialEffectInstance*>(made.get())) {
        material->AmbientColor(Grafo::vec3<float>(ambient * colour.x, ambient * colour.y, ambient * colour.z));
        material->DiffuseColor(Grafo::vec3<float>(colour.x, colour.y, colour.z));
        material->SpecularColor(Grafo::vec3<float>(0, 0, 0));
        material->Opacity(colour.w);
    }
    return made;
}

// An instance of a new flat-colour effect in the colour's (r, g, b); the
// opacity stays the effect's default.
AutoPtr<GD::EffectInstance> FlatInstance(GD::AVirtualDevice& device, const Vec<4, float>& colour)
{
    AutoPtr<ZYLSolidEffect> effect(new ZYLSolidEffect(device, false));
    AutoPtr<GD::EffectInstance> made(effect->NewInstance());
    if (auto* solid = dynamic_cast<ZYLSolidEffectInstance*>(made.get()))
        solid->Color(Grafo::vec3<float>(colour.x, colour.y, colour.z));
    return made;
}

// A node drawing the mesh with an instance of a new lit effect of its own.
GG::ARenderNode* OwnMaterialNode(GD::AVirtualDevice& device, GD::SimpleMesh* mesh, const Vec<4, float>& colour,
                                 float ambient)
{
    AutoPtr<ZYLBasicMaterialEffect> effect(new ZYLBasicMaterialEffect(device, false));
    const AutoPtr<GD::EffectInstance> instance = MaterialInstance(*effect, colour, ambient);
    return new GG::GeometryNode(mesh, instance.get());
}

} // namespace

GD::SimpleMesh* GrafoGeometry::CreateCubeMesh(GD::AVirtualDevice& device)
{
    // Corners of each face, wound so that (b, b+1, b+2), (b, b+2, b+3) are
    // the face's two triangles, and the face's normal.
    static const float faces[6][4][3] = {
        {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{0, 0, 1}, {0, 1, 1}, {1, 1, 1}, {1, 0, 1}},
        {{0, 0, 0}, {0, 1, 0}, {0, 1, 1}, {0, 0, 1}}, {{1, 0, 0}, {1, 0, 1}, {1, 1, 1}, {1, 1, 0}},
        {{0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {1, 0, 0}}, {{0, 1, 0}, {1, 1, 0}, {1, 1, 1}, {0, 1, 1}}};
    static const float normals[6][3] = {{0, 0, -1}, {0, 0, 1}, {-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}};
    MeshData data;
    for (int f = 0; f < 6; ++f) {
        for (const auto& p : faces[f])
            data.addVertex(p[0], p[1], p[2], normals[f][0], normals[f][1], normals[f][2]);
        const uint32_t b = uint32_t(4 * f);
        data.addTriangle(b, b + 1, b + 2);
        data.addTriangle(b, b + 2, b + 3);
    }
    return ToMesh(device, data);
}

GD::SimpleMesh* GrafoGeometry::CreateConeMesh(GD::AVirtualDevice& device, int n)
{
    if (n < 3)
        return nullptr;
    const std::vector<float> angles = RingAngles(n);
    MeshData data;
    for (float a : angles) {
        const float c = std::cos(a), s = std::sin(a);
        data.addVertex(c, s, 0.f, c, s, 1.f);     // base vertex 2i
        data.addVertex(0.f, 0.f, 1.f, c, s, 1.f); // its apex copy 2i + 1
    }
    for (int i = 0; i + 1 < n; ++i) {
        const uint32_t b = uint32_t(2 * i + 2);
        data.addTriangle(b - 2, b, b - 1);
        data.addTriangle(b - 1, b, b + 1);
    }
    const uint32_t cap = data.vertexCount();
    for (float a : angles)
        data.addVertex(std::cos(a), std::sin(a), 0.f, 0.f, 0.f, -1.f);
    for (uint32_t k = 1; k + 1 < uint32_t(n); ++k)
        data.addTriangle(cap, cap + k, cap + k + 1);
    return ToMesh(device, data);
}

ADevMatrix GrafoGeometry::AxisRotation(const Vec<3, float>& d)
{
    const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    // u = (0, 0, 1) x d.
    float ux = -d.y, uy = d.x;
    const float uLength = std::sqrt(ux * ux + uy * uy);
    if (uLength == 0.f) {
        if (d.z >= 0.f)
            return ADevMatrix();
        // Along -z: a half turn about x (any axis across z would do; cones
        // and cylinders are symmetric about their axis).
        ADevMatrix half;
        half.M22 = -1.f;
        half.M33 = -1.f;
        return half;
    }
    ux /= uLength;
    uy /= uLength;
    const double cosine = std::min(1.0, std::max(-1.0, double(d.z) / double(length)));
    const double degrees = std::acos(cosine) * 57.29577951308232;
    if (degrees == 0.0)
        return ADevMatrix();
    const double theta = degrees * MathUtils::Pi / 180.0;
    const float c = float(std::cos(theta)), s = float(std::sin(theta));
    const float x = ux, y = uy, z = 0.f, t = 1.f - c;
    ADevMatrix r;
    r.M11 = c + x * x * t;
    r.M12 = x * y * t + z * s;
    r.M13 = x * z * t - y * s;
    r.M21 = x * y * t - z * s;
    r.M22 = c + y * y * t;
    r.M23 = y * z * t + x * s;
    r.M31 = x * z * t + y * s;
    r.M32 = y * z * t - x * s;
    r.M33 = c + z * z * t;
    return r;
}

GG::ARenderNode* GrafoGeometry::CreateCubeNode(GrafoGraphicsContext* context, const Vec<3, float>& corner,
                                               const Vec<3, float>& size, const Vec<4, float>& colour)
{
    GD::ARenderEffect* effect = context->GetGizmoEffect();
    const AutoPtr<GD::EffectInstance> instance = MaterialInstance(*effect, colour, 0.5f);
    auto* node = new GG::GeometryNode(context->GetCubeMesh(), instance.get());
    ADevMatrix m = ADevMatrix::Translation(corner.x, corner.y, corner.z);
    m.M11 = size.x;
    m.M22 = size.y;
    m.M33 = size.z;
    node->WorldMatrix(new Grafo::Objects::SharedMatrix(m));
    return node;
}

GG::ARenderNode* GrafoGeometry::CreateLineNode(GD::AVirtualDevice& device, const Vec<3, float>& from,
                                               const Vec<3, float>& to, const Vec<4, float>& colour)
{
    const float positions[] = {from.x, from.y, from.z, to.x, to.y, to.z};
    GD::VertexBufferBuilder vertices(2, device.Caches().Formats().Acquire(GD::VF_POSITION));
    vertices.SetPositions(0, 2, positions);
    SBox3 box;
    box.IncludePoint(ToFloat3(from));
    box.IncludePoint(ToFloat3(to));
    AutoPtr<GD::SimpleMesh> mesh(
        new GD::SimpleMesh(GD::PRIMITIVE_LINELIST, vertices.ToVertexBuffer(&device), nullptr, box));
    return new GG::GeometryNode(mesh.get(), FlatInstance(device, colour).get());
}

GG::ARenderNode* GrafoGeometry::CreateBoundedPlaneNode(GD::AVirtualDevice& device, const Vec<3, float>& first,
                                                       const Vec<3, float>& second, const Vec<3, float>& third,
                                                       const Vec<4, float>& colour)
{
    AutoPtr<GG::BoundedPlane<float>> plane(
        new GG::BoundedPlane<float>(ToFloat3(first), ToFloat3(second), ToFloat3(third)));
    plane->USegments(2);
    plane->VSegments(2);
    return new GG::BoundedPlaneNode<float>(plane.get(), FlatInstance(device, colour).get());
}

GG::ARenderNode* GrafoGeometry::CreateTorusArc(GD::AVirtualDevice& device, const Vec<4, float>& colour,
                                               float ringRadius, float tubeRadius, float startAngle, float endAngle,
                                               int n)
{
    if (n < 3)
        return nullptr;
    const float arcStep = (endAngle - startAngle) / float(n - 1);
    const float tubeStep = TurnStep(n);
    MeshData data;
    float e = startAngle;
    for (int k = 0; k < n; ++k, e += arcStep) {
        const ADevMatrix aroundZ = ADevMatrix::RotationZ(e);
        float t = 0.f;
        for (int j = 0; j < n; ++j) {
            t += tubeStep; // advanced before use: the ring starts one step in
            const float ring = ringRadius + tubeRadius * std::cos(t);
            // The layer's rotations turn clockwise, so the tube angle is
            // negated to keep the normals pointing out of the tube.
            const Grafo::vec3<float> normal =
                Rotate(Rotate(Grafo::vec3<float>(1, 0, 0), ADevMatrix::RotationY(-t)), aroundZ);
            data.addVertex(ring * std::cos(e), ring * std::sin(e), tubeRadius * std::sin(t), normal.x, normal.y,
                           normal.z);
        }
    }
    const uint32_t un = uint32_t(n);
    for (uint32_t k = 1; k < un; ++k)
        for (uint32_t j = 0; j + 1 < un; ++j) {
            const uint32_t g = k * un + j + 1;
            data.addTriangle(g - un - 1, g - un, g);
            data.addTriangle(g - un - 1, g, g - 1);
        }
    AutoPtr<GD::SimpleMesh> mesh(ToMesh(device, data));
    return OwnMaterialNode(device, mesh.get(), colour, 1.f);
}

GG::ARenderNode* GrafoGeometry::CreateConeNode(GrafoGraphicsContext* context, const Vec<3, float>& base,
                                               const Vec<3, float>& tip, float radius, const Vec<4, float>& colour,
                                               int n)
{
    const Vec<3, float> d = tip - base;
    const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    // Row vectors: scale the unit cone, turn it onto the axis, move it to
    // the base.
    const ADevMatrix m =
        ADevMatrix::Multiply(ADevMatrix::Scaling(radius, radius, length),
                             ADevMatrix::Multiply(AxisRotation(d), ADevMatrix::Translation(base.x, base.y, base.z)));
    AutoPtr<GD::SimpleMesh> mesh(CreateConeMesh(*context->Device(), n));
    const AutoPtr<GD::EffectInstance> instance = MaterialInstance(*context->GetGizmoEffect(), colour, 0.65f);
    auto* node = new GG::GeometryNode(mesh.get(), instance.get());
    node->WorldMatrix(new Grafo::Objects::SharedMatrix(m));
    return node;
}

GG::ARenderNode* GrafoGeometry::CreateCylinderNode(GD::AVirtualDevice& device, const Vec<3, float>& from,
                                                   const Vec<3, float>& to, float radius, const Vec<4, float>& colour,
                                                   int n)
{
    if (n < 3)
        return nullptr;
    const Vec<3, float> d = to - from;
    const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    const ADevMatrix r = AxisRotation(d);
    const Grafo::vec3<float> a = ToFloat3(from);
    const std::vector<float> angles = RingAngles(n);
    MeshData data;
    auto addPair = [&](float angle, const Grafo::vec3<float>& bottomNormal, const Grafo::vec3<float>& topNormal) {
        const float x = radius * std::cos(angle), y = radius * std::sin(angle);
        const Grafo::vec3<float> bottom = a + Rotate(Grafo::vec3<float>(x, y, 0), r);
        const Grafo::vec3<float> top = a + Rotate(Grafo::vec3<float>(x, y, length), r);
        data.addVertex(bottom.x, bottom.y, bottom.z, bottomNormal.x, bottomNormal.y, bottomNormal.z);
        data.addVertex(top.x, top.y, top.z, topNormal.x, topNormal.y, topNormal.z);
    };
    for (float angle : angles) {
        // Radial, of the radius's length.
        const Grafo::vec3<float> normal =
            Rotate(Grafo::vec3<float>(radius * std::cos(angle), radius * std::sin(angle), 0), r);
        addPair(angle, normal, normal);
    }
    for (int i = 0; i + 1 < n; ++i) {
        const uint32_t b = uint32_t(2 * i + 2);
        data.addTriangle(b - 2, b, b - 1);
        data.addTriangle(b - 1, b, b + 1);
    }
    const uint32_t cap = data.vertexCount();
    const Grafo::vec3<float> down = Rotate(Grafo::vec3<float>(0, 0, -1), r);
    for (float angle : angles)
        addPair(angle, down, Grafo::vec3<float>(-down.x, -down.y, -down.z));
    for (uint32_t k = 0; k + 3 <= uint32_t(n); ++k) {
        data.addTriangle(cap, cap + 2 + 2 * k, cap + 4 + 2 * k);
        data.addTriangle(cap + 1, cap + 3 + 2 * k, cap + 5 + 2 * k);
    }
    AutoPtr<GD::SimpleMesh> mesh(ToMesh(device, data));
    return OwnMaterialNode(device, mesh.get(), colour, 0.5f);
}

} // namespace zyl
