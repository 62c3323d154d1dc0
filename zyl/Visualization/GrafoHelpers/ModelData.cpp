#include "ModelData.h"

#include "AIndexBuffer.h"
#include "AVertexBuffer.h"
#include "bvh/bvh.h"
#include "vb_primitive_iterator.h"

namespace zyl {

ModelData::ModelData() = default;

ModelData::ModelData(const ModelData& other) = default;

ModelData& ModelData::operator=(const ModelData& other)
{
    // Members are copied before the old references go, so self-assignment
    // keeps everything alive.
    if (this != &other) {
        material = other.material;
        vertexBuffer = other.vertexBuffer;
        indexBuffer = other.indexBuffer;
        box = other.box;
        spatialIndex = other.spatialIndex;
        vertexIDs = other.vertexIDs;
    }
    return *this;
}

ModelData::~ModelData()
{
    // Released in the order of the model's life: IDs, hierarchy, indices,
    // vertices.
    vertexIDs.reset();
    spatialIndex.reset();
    indexBuffer = nullptr;
    vertexBuffer = nullptr;
}

void ModelData::createSpatialIndex()
{
    if (spatialIndex || !vertexBuffer || !indexBuffer)
        return;
    auto index = std::make_shared<vexa::bvh>();
    {
        vb_primitive_iterator triangles(vertexBuffer, indexBuffer);
        index->build(triangles);
    }
    spatialIndex = index;
}

uint32_t ModelData::triangleCount() const
{
    if (indexBuffer)
        return indexBuffer->IndexCount() / 3;
    return vertexBuffer ? vertexBuffer->VertexCount() / 3 : 0;
}

Instance::~Instance() = default;

} // namespace zyl
