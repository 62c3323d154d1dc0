#pragma once

#include <memory>
#include <string>

#include "pvcore_export.h"

namespace vexa {
class bvh;
class bvh_primitive_intersector;
} // namespace vexa

namespace zyl {

// Reads one SFF file and builds a hierarchy over all triangles of all its
// meshes, whose positions may be stored as floats or doubles (one soup;
// objects, materials, instances and stored hierarchies are ignored), with
// an intersector for those triangles. Read errors throw the SFF library's
// std::runtime_error. A file without triangles gives an object that is not
// valid. Copies share hierarchy and intersector; both are read-only and may
// be queried from several threads.
class PVCORE_EXPORT SFF2BVH {
public:
    explicit SFF2BVH(const std::wstring& path);
    SFF2BVH(const SFF2BVH&);
    SFF2BVH& operator=(const SFF2BVH&);
    ~SFF2BVH();

    bool valid() const;
    std::shared_ptr<vexa::bvh> getBVH() const;
    std::shared_ptr<vexa::bvh_primitive_intersector> getIntersector() const;

private:
    std::shared_ptr<vexa::bvh> m_bvh;
    std::shared_ptr<vexa::bvh_primitive_intersector> m_intersector;
};

} // namespace zyl
