/*
 * Appends one mesh to another, buffer by buffer, and renumbers the appended indices.
 */
#include "MeshConsolidation.h"

namespace zyl {

namespace {
template <typename T>
void appendAll(DynamicBuffer<T>& target, const DynamicBuffer<T>& source)
{
    target.append(IDataArray<const T>(source.data(), source.size()));
}
} // namespace

// Ids carried by the source win over id, which is used only when the source has none and fillIds
// is set.
void AppendConsolidatedMesh(const TriangleMesh& source, TriangleMesh& target, const Vec<3, double>* offset,
                            bool fillIds, unsigned int id)
{
    // Must be read before positions are appended, as it shifts the indices below: with 4 vertices
    // in target, source index 2 becomes 6.
    const unsigned int base = static_cast<unsigned int>(target.positions.size());
    const uint64_t count = source.positions.size();
    target.positions.reserve(base + count);
    if (offset)
        for (const auto& p : source.positions)
            target.positions.push_back(p + *offset);
    else
        appendAll(target.positions, source.positions);
    appendAll(target.normals, source.normals);
    appendAll(target.colors, source.colors);
    if (!source.ids.empty())
        appendAll(target.ids, source.ids);
    else if (fillIds && count > 0)
        target.ids.push_back(id, count);
    for (int c = 0; c < TriangleMesh::TexChannels; ++c)
        appendAll(target.texCoords[c], source.texCoords[c]);
    target.indices.reserve(target.indices.size() + source.indices.size());
    for (unsigned int index : source.indices)
        target.indices.push_back(index + base);
}

} // namespace zyl
