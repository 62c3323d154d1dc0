#pragma once

#include <atomic>
#include <vector>

#include "AObject.h"
#include "AttributeCache.h"
#include "AutoPtr.h"
#include "SBox3.h"
#include "SharedMatrix.h"
#include "Vectors.h"
#include "grafo_export.h"

namespace Grafo::Graphics {

// Base of scene nodes: an optional world matrix (the node's placement in its
// parent's space; row vectors, so a child's matrix is applied before its
// parent's), flags, clip planes and an attribute cache for agents.
//
// Flags: 0x100 (BOX_VALID) says the cached world box is up to date; it is
// cleared when the matrix is set, and callers clear it after changing a
// shared matrix in place so the box is computed afresh. 0x200 (NO_CULLING)
// keeps the node and what lies below it from being culled (overlay
// nodes in screen space).
//
// Threads: flags may be changed on any thread; the matrix, the clip planes
// and the attribute cache are set before the node enters a world that is
// drawn, or on the drawing thread.
class GRAFO_EXPORT ARenderNode : public Objects::AObject {
public:
    enum : unsigned { BOX_VALID = 0x100, NO_CULLING = 0x200 };

    unsigned Flags() const { return m_flags.load(std::memory_order_acquire); }
    void SetFlags(unsigned flags, bool on);

    Objects::SharedMatrix* WorldMatrix() const { return m_matrix.get(); }
    void WorldMatrix(Objects::SharedMatrix* matrix);

    // The node's box in its parent's space: its local box under its world
    // matrix, cached until BOX_VALID is cleared.
    Objects::SBox3 WorldBox();
    // Sets the box in the parent's space and marks it valid.
    void WorldBox(const Objects::SBox3& box);
    // The box of what the node draws, in its own space.
    virtual Objects::SBox3 LocalBox() { return Objects::SBox3(); }

    // Asks the processor for what a visit reads next (the matrix and the
    // node's drawable part); a hint only.
    void Prefetch() const
    {
        __builtin_prefetch(m_matrix.get());
        __builtin_prefetch(m_prefetch);
    }

    AttributeCache* Attributes() const { return m_attributes.get(); }
    void Attributes(AttributeCache* cache) { m_attributes = cache; }
    const std::vector<vec4<float>>& ClippingPlanes() const { return m_clipPlanes; }
    void ClippingPlanes(const std::vector<vec4<float>>& planes) { m_clipPlanes = planes; }

    const Objects::Name* ClassName() const override;
    Objects::AObject* GetInterface(const Objects::Name* name) override;

protected:
    ARenderNode() = default;
    // What Prefetch asks for besides the matrix (a subclass's render item).
    void PrefetchTarget(const void* p) { m_prefetch = p; }
    ARenderNode(const ARenderNode& other);
    ~ARenderNode() override;

private:
    // Atomic: another thread may invalidate the box of a node in a world
    // that is being drawn (a group gaining a child).
    std::atomic<unsigned> m_flags{0};
    Objects::AutoPtr<Objects::SharedMatrix> m_matrix;
    Objects::SBox3 m_box;
    Objects::AutoPtr<AttributeCache> m_attributes;
    std::vector<vec4<float>> m_clipPlanes;
    const void* m_prefetch = nullptr;
};

// The box that holds a box's corners under a matrix (row vectors).
GRAFO_EXPORT Objects::SBox3 TransformBox(const Objects::SBox3& box, const mat4<float>& m);

} // namespace Grafo::Graphics
