#pragma once

// The scene nodes and meshes the tile cache runtime builds its scene from:
// geometry nodes that know their tile and shape, culling groups, and meshes
// that tell a callback when they draw (occlusion queries per tile). Kept in
// one header because they are small variations of the layer's node and mesh
// classes (and the layer has a CullingGroupNode.h of its own). Drawn on the
// rendering thread under the DrawLock.

#include <memory>
#include <string>

#include "AVirtualDevice.h"
#include "GeometryNode.h"
#include "GroupNode.h"
#include "InstancedMesh.h"
#include "SimpleMesh.h"
#include "TileID.h"
#include "pvvisualization_export.h"

namespace zyl {

// A geometry node whose realisation only passes on its clipping planes.
class PVVISUALIZATION_EXPORT GeometryNodeWithoutAnnoyingMeshSupplement : public Grafo::Graphics::GeometryNode {
public:
    GeometryNodeWithoutAnnoyingMeshSupplement() = default;
    void RealizeNode(Grafo::Devices::ADrawContext& context, Grafo::Graphics::TraversalState& state,
                     Grafo::Objects::IWorldIterator** iterator) override;

protected:
    GeometryNodeWithoutAnnoyingMeshSupplement(const GeometryNodeWithoutAnnoyingMeshSupplement& other)
        : GeometryNode(other)
    {
    }
    ~GeometryNodeWithoutAnnoyingMeshSupplement() override = default;
};

// The node of one shape of one tile.
class PVVISUALIZATION_EXPORT TileGeometryNode : public GeometryNodeWithoutAnnoyingMeshSupplement {
public:
    TileGeometryNode(const TileID& tile, unsigned int shapeNumber) : m_tile(tile), m_shapeNumber(shapeNumber) {}
    const TileID& tile() const { return m_tile; }
    unsigned int shapeNumber() const { return m_shapeNumber; }
    // Whether the node draws an instanced mesh.
    bool isInstancedShape() const;
    Grafo::Objects::AObject* Clone() const override { return new TileGeometryNode(*this); }

protected:
    TileGeometryNode(const TileGeometryNode& other)
        : GeometryNodeWithoutAnnoyingMeshSupplement(other)
        , m_tile(other.m_tile)
        , m_shapeNumber(other.m_shapeNumber)
    {
    }
    ~TileGeometryNode() override = default;

private:
    TileID m_tile;
    unsigned int m_shapeNumber;
};

// A group that is a cell, with a name kept for debugging.
class PVVISUALIZATION_EXPORT CullingGroupNode : public Grafo::Graphics::GroupNode {
public:
    explicit CullingGroupNode(const std::wstring& name) : m_name(name) {}
    bool IsCell() const override { return true; }
    const std::wstring& name() const { return m_name; }

protected:
    ~CullingGroupNode() override = default;

private:
    std::wstring m_name;
};

// A mesh that refuses selection tests above 10000 primitives (large tile
// meshes are picked through their bounding-volume hierarchies instead).
class PVVISUALIZATION_EXPORT MeshWithRayTestWorkaround : public Grafo::Devices::SimpleMesh {
public:
    MeshWithRayTestWorkaround(int primitiveType, const Grafo::Objects::AutoPtr<Grafo::Devices::AVertexBuffer>& vertices,
                              const Grafo::Objects::AutoPtr<Grafo::Devices::AIndexBuffer>& indices,
                              const Grafo::Objects::SBox3& box)
        : SimpleMesh(primitiveType, vertices, indices, box)
    {
    }
    bool SelectTest(Grafo::Devices::ADrawContext& context, const Grafo::Devices::SelectionContext& selection,
                    Grafo::Devices::NodeState& state, Grafo::Objects::ADevMatrix* world,
                    Grafo::Devices::IRenderItem* item, Grafo::Devices::IIntersectionList* list) override;

    static constexpr uint32_t MaxSelectablePrimitives = 10000;

protected:
    ~MeshWithRayTestWorkaround() override = default;
};

// Told right before and right after a mesh draws.
class IDrawCallback {
public:
    virtual void onBeginDraw(Grafo::Devices::AVirtualDevice* device) = 0;
    virtual void onEndDraw() = 0;

protected:
    ~IDrawCallback() = default; // owned through shared pointers
};

class PVVISUALIZATION_EXPORT CallbackMesh : public MeshWithRayTestWorkaround {
public:
    using MeshWithRayTestWorkaround::MeshWithRayTestWorkaround;
    // A copy over the same buffers sharing the callback (not the source's
    // vertex array, which belongs to the source).
    CallbackMesh(const CallbackMesh& other)
        : MeshWithRayTestWorkaround(other.PrimitiveType(), other.VertexBuffer(), other.IndexBuffer(),
                                    other.BoundingBox())
        , m_callback(other.m_callback)
    {
    }
    // Replaces the callback; an empty pointer removes it.
    void registerCallback(const std::shared_ptr<IDrawCallback>& callback) { m_callback = callback; }
    const std::shared_ptr<IDrawCallback>& drawCallback() const { return m_callback; }
    void Draw(Grafo::Devices::ADrawContext* context, int flags = 0) override;

protected:
    ~CallbackMesh() override;

private:
    std::shared_ptr<IDrawCallback> m_callback;
};

class PVVISUALIZATION_EXPORT CallbackInstancedMesh : public Grafo::Devices::InstancedMesh {
public:
    using InstancedMesh::InstancedMesh;
    CallbackInstancedMesh(const CallbackInstancedMesh& other)
        : InstancedMesh(other.PrimitiveType(), other.VertexBuffer(), other.IndexBuffer(), other.InstanceBuffer(),
                        other.BoundingBox())
        , m_callback(other.m_callback)
    {
    }
    void registerCallback(const std::shared_ptr<IDrawCallback>& callback) { m_callback = callback; }
    const std::shared_ptr<IDrawCallback>& drawCallback() const { return m_callback; }
    void Draw(Grafo::Devices::ADrawContext* context, int flags = 0) override;

protected:
    ~CallbackInstancedMesh() override;

private:
    std::shared_ptr<IDrawCallback> m_callback;
};

} // namespace zyl
