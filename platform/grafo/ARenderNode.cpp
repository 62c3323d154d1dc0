/*
 * Holds a node's placement and caches its box in the parent's space. BOX_VALID links the parts:
 * setting a matrix clears it, and the next WorldBox call transforms LocalBox again and sets it.
 */
#include "ARenderNode.h"

namespace Grafo::Graphics {

Objects::SBox3 TransformBox(const Objects::SBox3& box, const mat4<float>& m)
{
    if (box.IsEmpty())
        return box;
    // Arvo's method: each output extent gathers the extreme products.
    Objects::SBox3 out;
    const float lo[3] = {box.min.x, box.min.y, box.min.z}, hi[3] = {box.max.x, box.max.y, box.max.z};
    float omin[3] = {m.M41, m.M42, m.M43}, omax[3] = {m.M41, m.M42, m.M43};
    // Column c of the matrix feeds output axis c, starting from the translation. With a scale of
    // -2, a translation of 10 and an extent of 1 to 3, the products are -2 and -6, giving 4 to 8.
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r) {
            const float a = m(r, c) * lo[r], b = m(r, c) * hi[r];
            omin[c] += a < b ? a : b;
            omax[c] += a < b ? b : a;
        }
    out.min = {omin[0], omin[1], omin[2]};
    out.max = {omax[0], omax[1], omax[2]};
    return out;
}

ARenderNode::ARenderNode(const ARenderNode& other)
    : Objects::AObject(other)
    , m_flags(other.Flags() & ~unsigned(BOX_VALID))
    , m_matrix(other.m_matrix)
    , m_attributes(other.m_attributes)
    , m_clipPlanes(other.m_clipPlanes)
{
}

ARenderNode::~ARenderNode() = default;

void ARenderNode::SetFlags(unsigned flags, bool on)
{
    // Atomic read-modify-write keeps changes that other threads make to other bits.
    if (on)
        m_flags.fetch_or(flags, std::memory_order_acq_rel);
    else
        m_flags.fetch_and(~flags, std::memory_order_acq_rel);
}

void ARenderNode::WorldMatrix(Objects::SharedMatrix* matrix)
{
    m_matrix = matrix;
    // Cleared after the store, or a WorldBox call in between could cache the old matrix's box as
    // valid.
    SetFlags(BOX_VALID, false);
}

Objects::SBox3 ARenderNode::WorldBox()
{
    if (!(Flags() & BOX_VALID)) {
        // Marked valid before computing, so an invalidation meanwhile
        // is not lost.
        SetFlags(BOX_VALID, true);
        const Objects::SBox3 local = LocalBox();
        m_box = m_matrix ? TransformBox(local, m_matrix->Matrix()) : local;
    }
    return m_box;
}

void ARenderNode::WorldBox(const Objects::SBox3& box)
{
    // This box stands until BOX_VALID is cleared; then LocalBox decides again.
    m_box = box;
    SetFlags(BOX_VALID, true);
}

const Objects::Name* ARenderNode::ClassName() const
{
    static const Objects::Name* name = Objects::Intern(L"ARenderNode");
    return name;
}

Objects::AObject* ARenderNode::GetInterface(const Objects::Name* name)
{
    return name == ARenderNode::ClassName() ? this : Objects::AObject::GetInterface(name);
}

} // namespace Grafo::Graphics
