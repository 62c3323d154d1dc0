#pragma once

#include "pvterrain_export.h"

#include "BBox.h"
#include "Vec.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zyl {

// The contents of a ".ovix" TIN file: shared vertices and triangles that
// index them.
struct PVTERRAIN_EXPORT TinMesh {
    std::vector<Vec<3, double>> vertices;
    std::vector<std::array<uint32_t, 3>> triangles;
};

// Reads and writes the ".ovix" format; the layout, its version and the checks
// on reading are described once, in this library's README ("TIN surfaces").
// A file is written through a temporary beside it and renamed over the
// target, and read with a read-only open.
class PVTERRAIN_EXPORT OvixFile {
public:
    static constexpr uint32_t FormatVersion = 1;
    static constexpr size_t HeaderSize = 80;
    static constexpr size_t VertexSize = 24;
    static constexpr size_t TriangleSize = 12;
    static constexpr size_t TrailerSize = 4;
    // The eight bytes every file starts with.
    static const unsigned char Magic[8];

    // The file's bytes for mesh (whose triangles must index its vertices).
    static std::vector<unsigned char> Encode(const TinMesh& mesh);
    // Checks the bytes and fills mesh; false with error naming the first
    // fault found (mesh is then empty).
    static bool Decode(const unsigned char* data, size_t size, TinMesh& mesh, std::string& error);

    // Encode to a temporary beside path, then rename over it.
    static bool Write(const std::wstring& path, const TinMesh& mesh, std::string& error);
    static bool Read(const std::wstring& path, TinMesh& mesh, std::string& error);

    // The box of the vertices (empty box for none).
    static BBox<3, double> Extent(const std::vector<Vec<3, double>>& vertices);
    // CRC-32 (the polynomial of zlib and PNG) of size bytes.
    static uint32_t Crc32(const unsigned char* data, size_t size);
};

} // namespace zyl
