/*
 * Empties and copies the buffers of a triangle mesh and exports the mesh to an SFF file. Copying
 * clears each target buffer before filling it, so the target ends up with the attributes the
 * source has and no others. The export flattens the buffers into arrays, passes them to a writer
 * on top of an atomic file, and commits that file as its last step. Errors thrown on the way come
 * back as a false result.
 */
#include "TriangleMesh.h"

#include <exception>
#include <limits>
#include <vector>

#include "StringUtils.h"
#include "sff/sff_atomic_file_os.h"
#include "sff/sff_writer.h"

namespace zyl {

const unsigned int TriangleMesh::UndefLocalID = 0xFFFFFFFFu;

BBox<3, double> TriangleMesh::EmptyBox()
{
    // Inverted infinities are the neutral start for growing a box by minimum and maximum: taking
    // in x = 5 gives min 5 and max 5.
    const double inf = std::numeric_limits<double>::infinity();
    return BBox<3, double>(Vec<3, double>(inf), Vec<3, double>(-inf));
}

TriangleMesh::TriangleMesh() : positions(8), normals(8), indices(6), bbox(EmptyBox()) {}

TriangleMesh::~TriangleMesh() = default;

void TriangleMesh::reset()
{
    positions.clear();
    normals.clear();
    colors.clear();
    for (auto& channel : texCoords)
        channel.clear();
    indices.clear();
    ids.clear();
    bbox = EmptyBox();
}

namespace {
template <typename T>
void copyBuffer(DynamicBuffer<T>& target, const DynamicBuffer<T>& source)
{
    target.clear();
    target.reserve(source.size());
    target.append(IDataArray<const T>(source.data(), source.size()));
}
} // namespace

void TriangleMesh::copyFrom(const TriangleMesh& other)
{
    // copyBuffer clears its target first, so copying a mesh onto itself would lose the data.
    if (&other == this)
        return;
    copyBuffer(positions, other.positions);
    copyBuffer(normals, other.normals);
    copyBuffer(colors, other.colors);
    for (int i = 0; i < TexChannels; ++i)
        copyBuffer(texCoords[i], other.texCoords[i]);
    copyBuffer(indices, other.indices);
    copyBuffer(ids, other.ids);
    bbox = other.bbox;
}

// Object ids, bbox and texture channels 1 to 7 are not written.
bool TriangleMesh::writeToSff(const std::wstring& fileName, int64_t id) const
{
    try {
        const std::string path = StringUtils::WString2Utf8String(fileName);
        sff_atomic_file_os file(path.c_str());
        {
            // The writer works on the file through a pointer, so this scope ends it before the
            // commit.
            sff_writer writer(&file, true);
            writer.begin_mesh(static_cast<uint64_t>(id));
            if (!texCoords[0].empty()) {
                const float diffuse[4] = {1.0f, 1.0f, 1.0f, 1.0f};
                const float ambient[4] = {0.5f, 0.5f, 0.5f, 1.0f};
                writer.begin_material(static_cast<uint64_t>(id));
                writer.write_diffuse_color(diffuse);
                writer.write_ambient_color(ambient);
                writer.end_group();
            }
            if (!positions.empty()) {
                std::vector<float> xyz(positions.size() * 3);
                // Vertex i fills xyz[3i] to xyz[3i + 2]. Narrowing to float leaves steps of 0.5 at
                // a coordinate of 5,000,000.
                for (uint64_t i = 0; i < positions.size(); ++i)
                    for (int c = 0; c < 3; ++c)
                        xyz[3 * i + c] = static_cast<float>(positions[i][c]);
                writer.write_positions(xyz.data(), static_cast<uint32_t>(positions.size()));
            }
            // Passes the buffer as one float array, which relies on Vec<3, float> being three
            // floats without padding.
            if (!normals.empty())
                writer.write_normals(&normals[0].x, static_cast<uint32_t>(normals.size()));
            if (!texCoords[0].empty()) {
                const auto& channel = texCoords[0];
                std::vector<float> uv(channel.size() * 2);
                for (uint64_t i = 0; i < channel.size(); ++i) {
                    uv[2 * i] = static_cast<float>(channel[i].x);
                    uv[2 * i + 1] = static_cast<float>(channel[i].y);
                }
                writer.write_texcoords(uv.data(), static_cast<uint32_t>(channel.size()), 0);
            }
            if (!colors.empty())
                writer.write_colors(colors.data(), static_cast<uint32_t>(colors.size()));
            if (!indices.empty())
                writer.write_indices(indices.data(), static_cast<uint32_t>(indices.size()));
            writer.end_group();
            // Ends the compressed stream here so that its failure is seen.
            writer.finish();
        }
        // Reached only when no write and no finish() threw, so an incomplete file is never
        // committed.
        file.commit();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace zyl
