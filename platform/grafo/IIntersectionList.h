#pragma once

#include <vector>

#include "AObject.h"
#include "AutoPtr.h"
#include "SimpleMesh.h"
#include "Vectors.h"
#include "grafo_export.h"

namespace Grafo::Devices {

// One facet hit by a pick: the node drawn, the hit point in the node's own
// space (before its matrix and those above it; an instance's transform is
// applied) and in world space, the distance from the near plane along the
// ray, the facet (primitive) index, the instance index (-1 for plain meshes)
// and the geometry.
struct GRAFO_EXPORT FacetIntersection {
    Objects::AutoPtr<Objects::AObject> node; // a Graphics::ARenderNode
    vec3<float> point;
    vec3<float> worldPoint;
    float distance = 0;
    int facetIndex = -1;
    int instanceIndex = -1;
    Objects::AutoPtr<SimpleMesh> geometry;

    Objects::AObject* Node() const { return node.get(); }
    const vec3<float>& Point() const { return point; }
    int FacetIndex() const { return facetIndex; }
    SimpleMesh* RenderGeometry() const { return geometry.get(); }
};

// The hits of a pick, front to back once the selection stage has run.
class GRAFO_EXPORT IIntersectionList : public Objects::AObject {
public:
    int Count() const { return int(m_hits.size()); }
    bool Empty() const { return m_hits.empty(); }
    const FacetIntersection& At(int i) const { return m_hits.at(size_t(i)); }
    const FacetIntersection* FacetAt(int i) const { return i >= 0 && i < Count() ? &m_hits[size_t(i)] : nullptr; }
    void Add(FacetIntersection hit) { m_hits.push_back(std::move(hit)); }
    void Clear() { m_hits.clear(); }
    // Front to back; equal distances keep the order they were found in.
    void SortByDistance();
    // Keeps the first count hits.
    void Truncate(int count);

    const Objects::Name* ClassName() const override;
    Objects::AObject* GetInterface(const Objects::Name* name) override;

private:
    std::vector<FacetIntersection> m_hits;
};

} // namespace Grafo::Devices
