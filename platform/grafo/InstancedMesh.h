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

    const Objects::Name* ClassName() const override;
    Objects::AObject* GetInterface(const Objects::Name* name) override;
    Objects::AObject* Clone() const override;

protected:
    void AddExtraAttributes() override;

private:
    Objects::AutoPtr<AVertexBuffer> m_instances;
};

} // namespace Grafo::Devices
