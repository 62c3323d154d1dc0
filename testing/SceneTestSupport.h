#pragma once

// Helpers of the scene and effect tests: boxes and quads with normals, effect
// files written into a scratch folder, a camera looking down, and an error
// handler that keeps what it is told.

#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "GrafoTestSupport.h"

#include "ADevMatrix.h"
#include "ARenderCamera.h"
#include "FileHandler.h"
#include "IErrorHandler.h"
#include "IndexBufferBuilder.h"
#include "ObjModel.h"
#include "SimpleMesh.h"
#include "VertexBufferBuilder.h"

namespace grafotest {

using Grafo::vec3;
using Grafo::vec4;
using Grafo::Objects::ADevMatrix;
using Grafo::Objects::SBox3;
using Grafo::Objects::SharedMatrix;

// A box with a normal per face, its triangles clockwise seen from outside
// (Direct3D's front faces).
inline AutoPtr<SimpleMesh> BoxMesh(const vec3<float>& centre, float half)
{
    const SBox3 box(centre - vec3<float>(half, half, half), centre + vec3<float>(half, half, half));
    std::vector<float> positions, normals;
    std::vector<uint32_t> indices;
    const int faces[6][4] = {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 3, 7, 5}};
    for (const auto& q : faces) {
        const uint32_t base = uint32_t(positions.size() / 3);
        vec3<float> mid;
        for (int c : q)
            mid = mid + box[c] * 0.25f;
        const vec3<float> n = Grafo::Normalize(mid - centre);
        for (int c : q) {
            positions.insert(positions.end(), {box[c].x, box[c].y, box[c].z});
            normals.insert(normals.end(), {n.x, n.y, n.z});
        }
        const int tris[2][3] = {{0, 1, 2}, {0, 2, 3}};
        for (const auto& t : tris) {
            uint32_t a = base + t[0], b = base + t[1], c = base + t[2];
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

// A square in the plane z = height facing up (+z, towards a camera above),
// whose vertices carry the given normal.
inline AutoPtr<SimpleMesh> QuadMesh(const vec3<float>& centre, float half, const vec3<float>& normal)
{
    const float x0 = centre.x - half, x1 = centre.x + half, y0 = centre.y - half, y1 = centre.y + half, z = centre.z;
    // Seen from above with +x to the left and +y up, (x1,y1) (x0,y1) (x0,y0)
    // runs clockwise on screen.
    const float p[] = {x1, y1, z, x0, y1, z, x0, y0, z, x1, y0, z};
    const float n[] = {normal.x, normal.y, normal.z, normal.x, normal.y, normal.z,
                       normal.x, normal.y, normal.z, normal.x, normal.y, normal.z};
    const uint32_t indices[] = {0, 1, 2, 0, 2, 3};
    VertexBufferBuilder vb(4, VF_POSITION | VF_NORMAL);
    vb.SetPositions(0, 4, p);
    vb.SetNormals(0, 4, n);
    IndexBufferBuilder ib(6);
    ib.SetIndices(0, 0, 6, indices);
    return AutoPtr<SimpleMesh>(new SimpleMesh(PRIMITIVE_TRIANGLELIST, vb.ToVertexBuffer(),
                                              ib.ToIndexBuffer(nullptr, true),
                                              SBox3(vec3<float>(x0, y0, z), vec3<float>(x1, y1, z))));
}

// Eye at (0, 0, 100) looking down -z with +y up: 45 degrees, square.
inline AutoPtr<ARenderCamera> CameraLookingDown()
{
    ADevMatrix view;
    ADevMatrix::ComputeViewMatrix(vec3<float>(0, 0, 100), vec3<float>(0, 0, -1), vec3<float>(0, 1, 0), view);
    const ADevMatrix projection = ADevMatrix::ComputeFOVProjection(45 * 0.017453292f, 1.0f, 1.0f, 1000.0f, false);
    return AutoPtr<ARenderCamera>(new ARenderCamera(new SharedMatrix(view), new SharedMatrix(projection)));
}

// Direct3D's viewport mapping of a scene point (x right, y down).
inline void ToPixel(const vec3<float>& p, const ADevMatrix& viewProjection, float width, float height, int& x, int& y)
{
    const vec3<float> n = ADevMatrix::TransformCoord(p, viewProjection);
    x = int((n.x + 1) * width * 0.5f);
    y = int((1 - (n.y + 1) * 0.5f) * height);
}

inline void WriteText(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// Keeps every report; installed for the life of the object.
class CollectingHandler : public Grafo::Objects::IErrorHandler {
public:
    struct Report {
        std::wstring kind, message, detail1, detail2;
    };
    void HandleError(const wchar_t* kind, const wchar_t* message, const wchar_t* d1, const wchar_t* d2) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        reports.push_back({kind ? kind : L"", message ? message : L"", d1 ? d1 : L"", d2 ? d2 : L""});
    }
    std::mutex mutex;
    std::vector<Report> reports;
};

// Installs a collecting handler and restores the default at the end.
class CollectErrors {
public:
    CollectErrors() : handler(new CollectingHandler) { Grafo::Objects::ObjModel::ErrorHandler(handler); }
    ~CollectErrors() { Grafo::Objects::ObjModel::ErrorHandler(nullptr); }
    CollectingHandler* handler;
};

} // namespace grafotest
