#pragma once

#include <vector>

#include "ASurfaceNode.h"
#include "AutoPtr.h"
#include "BoundedPlane.h"
#include "IndexBufferBuilder.h"
#include "SimpleMesh.h"
#include "VertexBufferBuilder.h"

namespace Grafo::Graphics {

// A node that draws a BoundedPlane: the parallelogram as a grid of the
// plane's cells with positions and the plane's normal, its triangles
// clockwise seen from the side the normal points to (front faces). The mesh
// is made again whenever the plane changed.
template <class T>
class BoundedPlaneNode : public ASurfaceNode<T> {
public:
    explicit BoundedPlaneNode(BoundedPlane<T>* plane, Devices::EffectInstance* effect = nullptr) : m_plane(plane)
    {
        this->EffectInst(effect);
        Rebuild();
    }

    BoundedPlane<T>* Plane() const { return m_plane.get(); }

    void RealizeNode(Devices::ADrawContext& context, TraversalState& state, Objects::IWorldIterator** iterator) override
    {
        Rebuild();
        GeometryNode::RealizeNode(context, state, iterator);
    }
    Objects::SBox3 LocalBox() override
    {
        Rebuild();
        return GeometryNode::LocalBox();
    }

    const Objects::Name* ClassName() const override
    {
        static const Objects::Name* name = Objects::Intern(L"BoundedPlaneNode");
        return name;
    }
    Objects::AObject* GetInterface(const Objects::Name* name) override
    {
        return name == BoundedPlaneNode::ClassName() ? this : ASurfaceNode<T>::GetInterface(name);
    }
    Objects::AObject* Clone() const override { return new BoundedPlaneNode(*this); }

private:
    BoundedPlaneNode(const BoundedPlaneNode& other) = default;

    void Rebuild()
    {
        if (!m_plane || m_plane->Version() == m_built)
            return;
        m_built = m_plane->Version();
        const int u = m_plane->USegments(), v = m_plane->VSegments();
        const vec3<T> n = m_plane->Normal();
        std::vector<float> positions, normals;
        for (int j = 0; j <= v; ++j)
            for (int i = 0; i <= u; ++i) {
                const vec3<T> p =
                    m_plane->Corner() + m_plane->Edge1() * (T(i) / T(u)) + m_plane->Edge2() * (T(j) / T(v));
                positions.insert(positions.end(), {float(p.x), float(p.y), float(p.z)});
                normals.insert(normals.end(), {float(n.x), float(n.y), float(n.z)});
            }
        // Counter-clockwise around edge1 x edge2 (a right-handed turn), which
        // the layer's left-handed views show clockwise from the normal's
        // side: front faces, as the boxes of the tests are.
        std::vector<uint32_t> indices;
        for (int j = 0; j < v; ++j)
            for (int i = 0; i < u; ++i) {
                const uint32_t a = uint32_t(j * (u + 1) + i), b = a + 1, c = a + uint32_t(u + 1), d = c + 1;
                indices.insert(indices.end(), {a, b, c, b, d, c});
            }
        const uint32_t count = uint32_t(positions.size() / 3);
        Devices::VertexBufferBuilder vb(count, Devices::VF_POSITION | Devices::VF_NORMAL);
        vb.SetPositions(0, count, positions.data());
        vb.SetNormals(0, count, normals.data());
        Devices::IndexBufferBuilder ib(uint32_t(indices.size()));
        ib.SetIndices(0, 0, uint32_t(indices.size()), indices.data());
        this->RenderGeometry(new Devices::SimpleMesh(Devices::PRIMITIVE_TRIANGLELIST, vb.ToVertexBuffer(),
                                                     ib.ToIndexBuffer(nullptr, true), m_plane->Box()));
    }

    Objects::AutoPtr<BoundedPlane<T>> m_plane;
    unsigned m_built = 0;
};

} // namespace Grafo::Graphics
