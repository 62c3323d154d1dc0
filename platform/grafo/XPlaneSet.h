#pragma once

#include "SBox3.h"
#include "Vectors.h"
#include "mat4.h"

namespace Grafo {

// Six planes (a, b, c, d) with a x + b y + c z + d >= 0 on the inner side and
// (a, b, c) of unit length. Planes of a view frustum come in the order near,
// left, right, top, bottom, far, so near and far are first and last.
template <class T>
class XPlaneSet {
public:
    enum { Near = 0, Left = 1, Right = 2, Top = 3, Bottom = 4, Far = 5, Count = 6 };

    vec4<T>& operator[](int i) { return m_planes[i]; }
    const vec4<T>& operator[](int i) const { return m_planes[i]; }

    // The frustum of a view x projection matrix (row vectors, clip depth 0
    // to w), in the space the matrix takes points from.
    static XPlaneSet FromViewProjection(const mat4<T>& m)
    {
        auto column = [&m](int c) { return vec4<T>(m(0, c), m(1, c), m(2, c), m(3, c)); };
        const vec4<T> c1 = column(0), c2 = column(1), c3 = column(2), c4 = column(3);
        auto add = [](const vec4<T>& a, const vec4<T>& b) {
            return vec4<T>(a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w);
        };
        auto sub = [](const vec4<T>& a, const vec4<T>& b) {
            return vec4<T>(a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w);
        };
        XPlaneSet s;
        s.m_planes[Near] = c3;
        s.m_planes[Left] = add(c4, c1);
        s.m_planes[Right] = sub(c4, c1);
        s.m_planes[Top] = sub(c4, c2);
        s.m_planes[Bottom] = add(c4, c2);
        s.m_planes[Far] = sub(c4, c3);
        for (vec4<T>& p : s.m_planes) {
            const T l = Length(p.xyz());
            if (l > T(0))
                p = vec4<T>(p.x / l, p.y / l, p.z / l, p.w / l);
        }
        return s;
    }

    T Distance(int plane, const vec3<T>& p) const
    {
        const vec4<T>& q = m_planes[plane];
        return q.x * p.x + q.y * p.y + q.z * p.z + q.w;
    }

    // True when the box lies entirely outside one of the planes, skipping
    // near and far when skipFirstAndLast is set. An empty box is outside.
    bool IsOutside(const Objects::SBox3& box, bool skipFirstAndLast = false) const
    {
        if (box.IsEmpty())
            return true;
        const int first = skipFirstAndLast ? 1 : 0, last = skipFirstAndLast ? Count - 1 : Count;
        for (int i = first; i < last; ++i) {
            const vec4<T>& q = m_planes[i];
            // The corner farthest along the plane normal.
            const vec3<T> p(q.x >= 0 ? box.max.x : box.min.x, q.y >= 0 ? box.max.y : box.min.y,
                            q.z >= 0 ? box.max.z : box.min.z);
            if (Distance(i, p) < T(0))
                return true;
        }
        return false;
    }

private:
    vec4<T> m_planes[Count];
};

} // namespace Grafo
