#pragma once

#include "SimpleMesh.h"
#include "grafo_export.h"

namespace Grafo::Devices {

// A mesh drawn once per element of an instance buffer. The instance buffer
// holds the fields of its own stream of the format (instanceCount 1 each,
// texture coordinate sets 9 to 12 for a matrix, for example); every draw
// draws as many instances as it has elements.
class GRAFO_EXPORT InstancedMesh : public SimpleMesh {
public:
    InstancedMesh(int primitiveType, const Objects::AutoPtr<AVertexBuffer>& vertices,
                  const Objects::AutoPtr<AIndexBuffer>& indices, const Objects::AutoPtr<AVertexBuffer>& instances,
                  const Objects::SBox3& box);

    const Objects::AutoPtr<AVertexBuffer>& InstanceBuffer() const { return m_instances; }
    uint32_t InstanceCount() const { return m_instances ? m_instances->VertexCount() : 0; }

    void Draw(ADrawContext* context, int flags = 0) override;
    // Draws count instances from instance first on, clamped to the instance
    // buffer (takes the ContextLock): the per-instance fields are read from
    // that instance's element on, as a stream offset does.
    void DrawInstanceRange(ADrawContext* context, uint32_t first, uint32_t count);
    // Picks every instance where it is drawn. An instance's transform is
    // read from its stream: texture sets 9 to 12 as four float4 rows of a
    // matrix (row vectors, translation in the last row), or else texture
    // set 9 as a float2 or float3 offset; without either, the instances
    // stand where the mesh does.
    bool SelectTest(ADrawContext& context, const SelectionContext& selection, NodeState& state,
                    Objects::ADevMatrix* world, IRenderItem* item, IIntersectionList* list) override;
    // The transform of instance i (identity when the stream has none).
    mat4<float> InstanceMatrix(uint32_t i);

    const Objects::Name* ClassName() const override;
    Objects::AObject* GetInterface(const Objects::Name* name) override;
    Objects::AObject* Clone() const override;

protected:
    void AddExtraAttributes() override;

private:
    Objects::AutoPtr<AVertexBuffer> m_instances;
};

} // namespace Grafo::Devices
