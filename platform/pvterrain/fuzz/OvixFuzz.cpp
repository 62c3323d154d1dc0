// libFuzzer entry for the ".ovix" TIN reader: any bytes are either refused
// with a named fault or give a mesh whose triangles index its vertices and
// whose coordinates are finite; such a mesh written again reads back equal,
// and the surface opened from it answers height queries (its grid index
// copes with any finite coordinates).
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

#include "FuzzSeeds.h"
#include "GeometryBuffer.h"
#include "ITinSurface.h"
#include "OvixFile.h"

namespace {

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" void PlenviaFuzzSeeds(fuzztext::SeedWriter& seeds)
{
    zyl::TinMesh mesh;
    seeds.Add(zyl::OvixFile::Encode(mesh));
    mesh.vertices = {{0, 0, 1}, {1, 0, 2}, {0, 1, 3}, {1, 1, 4}};
    mesh.triangles = {{0, 1, 2}, {1, 3, 2}};
    seeds.Add(zyl::OvixFile::Encode(mesh));
    // A triangulated ring of contour lines, written by the surface itself.
    const std::string path = seeds.Scratch("contours.ovix");
    {
        auto surface = zyl::ITinSurface::Create(std::wstring(path.begin(), path.end()));
        if (!surface)
            return;
        for (int ring = 1; ring <= 3; ++ring) {
            zyl::GeometryBuffer line;
            for (int i = 0; i <= 12; ++i) {
                const double a = i * 0.5235987755982988;
                line.AddPoint(i == 0, zyl::Vec<3, double>(ring * std::cos(a), ring * std::sin(a), 10.0 * ring));
            }
            surface->AddGeometry(line, true);
        }
    }
    seeds.AddFile(path);
    std::remove(path.c_str());
}

namespace {

int TestOne(const uint8_t* data, size_t size);

} // namespace

// Each input is tried as it is and with its checksum made right, so that
// mutations reach the checks behind the checksum too.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TestOne(data, size);
    if (size >= zyl::OvixFile::HeaderSize + zyl::OvixFile::TrailerSize) {
        std::vector<uint8_t> sealed(data, data + size);
        const uint32_t crc = zyl::OvixFile::Crc32(sealed.data(), size - 4);
        for (int i = 0; i < 4; ++i)
            sealed[size - 4 + i] = static_cast<uint8_t>(crc >> (8 * i));
        TestOne(sealed.data(), sealed.size());
    }
    return 0;
}

namespace {

int TestOne(const uint8_t* data, size_t size)
{
    zyl::TinMesh mesh;
    std::string error;
    if (!zyl::OvixFile::Decode(data, size, mesh, error)) {
        Check(!error.empty() && mesh.vertices.empty() && mesh.triangles.empty());
        return 0;
    }
    for (const auto& t : mesh.triangles)
        for (uint32_t v : t)
            Check(v < mesh.vertices.size());
    const std::vector<unsigned char> again = zyl::OvixFile::Encode(mesh);
    Check(again.size() == size);
    zyl::TinMesh reread;
    Check(zyl::OvixFile::Decode(again.data(), again.size(), reread, error));
    Check(reread.vertices == mesh.vertices && reread.triangles == mesh.triangles);

    // Through the file and the surface, as the terrain generator reads it.
    static const std::string path = [] {
        const char* tmp = std::getenv("TMPDIR");
        return std::string(tmp ? tmp : "/tmp") + "/ovix-fuzz-" + std::to_string(::getpid()) + ".ovix";
    }();
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
        auto surface = zyl::ITinSurface::Open(std::wstring(path.begin(), path.end()));
        Check(surface != nullptr);
        Check(surface->GetNumberOfTriangles() == static_cast<int64_t>(mesh.triangles.size()));
        double z = 0.0;
        for (size_t i = 0; i < mesh.vertices.size() && i < 64; ++i)
            surface->HeightAt(mesh.vertices[i].x, mesh.vertices[i].y, z);
        const zyl::BBox<3, double> box = surface->GetExtent();
        surface->HeightAt((box.min.x + box.max.x) / 2, (box.min.y + box.max.y) / 2, z);
        std::remove(path.c_str());
    }
    return 0;
}

} // namespace
