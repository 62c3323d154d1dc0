#pragma once

#include "AObject.h"
#include "SBox3.h"
#include "Vectors.h"

namespace Grafo::Graphics {

// A parallelogram: a corner and two edge vectors, cut into a grid of
// USegments x VSegments cells when drawn. Changes raise Version so the
// nodes over the plane rebuild their mesh.
template <class T>
class BoundedPlane : public Objects::AObject {
public:
    BoundedPlane(const vec3<T>& corner, const vec3<T>& edge1, const vec3<T>& edge2)
        : m_corner(corner)
        , m_edge1(edge1)
        , m_edge2(edge2)
    {
    }

    const vec3<T>& Corner() const { return m_corner; }
    const vec3<T>& Edge1() const { return m_edge1; }
    const vec3<T>& Edge2() const { return m_edge2; }
    void Set(const vec3<T>& corner, const vec3<T>& edge1, const vec3<T>& edge2)
    {
        m_corner = corner;
        m_edge1 = edge1;
        m_edge2 = edge2;
        ++m_version;
    }
    // Cells along each edge (at least 1).
    virtual int USegments() const { return m_u; }
    virtual void USegments(int n)
    {
        m_u = n < 1 ? 1 : n;
        ++m_version;
    }
    virtual int VSegments() const { return m_v; }
    virtual void VSegments(int n)
    {
        m_v = n < 1 ? 1 : n;
        ++m_version;
    }

    // The unit normal, edge1 x edge2 (zero for a degenerate plane).
    vec3<T> Normal() const
    {
        const vec3<T> n = Cross(m_edge1, m_edge2);
        const T l = Length(n);
        return l > T(0) ? n / l : vec3<T>();
    }
    Objects::SBox3 Box() const
    {
        Objects::SBox3 b;
        for (const vec3<T>& p : {m_corner, m_corner + m_edge1, m_corner + m_edge2, m_corner + m_edge1 + m_edge2})
            b.IncludePoint(vec3<float>(float(p.x), float(p.y), float(p.z)));
        return b;
    }
    unsigned Version() const { return m_version; }

    const Objects::Name* ClassName() const override
    {
        static const Objects::Name* name = Objects::Intern(L"BoundedPlane");
        return name;
    }
    Objects::AObject* GetInterface(const Objects::Name* name) override
    {
        return name == BoundedPlane::ClassName() ? this : Objects::AObject::GetInterface(name);
    }
    Objects::AObject* Clone() const override { return new BoundedPlane(*this); }

private:
    vec3<T> m_corner, m_edge1, m_edge2;
    int m_u = 1, m_v = 1;
    unsigned m_version = 1;
};

} // namespace Grafo::Graphics
