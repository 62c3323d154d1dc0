#include "TinTriangulator.h"

#include <CGAL/Constrained_Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Projection_traits_xy_3.h>
#include <CGAL/Triangulation_vertex_base_with_info_2.h>

namespace zyl {

namespace {

// Exact predicates keep the triangulation valid for any input; crossings of
// segments are constructed with doubles (Exact_predicates_tag), which the
// projection traits give a height.
using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using Traits = CGAL::Projection_traits_xy_3<Kernel>;
using VertexBase = CGAL::Triangulation_vertex_base_with_info_2<uint32_t, Traits>;
using FaceBase = CGAL::Constrained_triangulation_face_base_2<Traits>;
using Tds = CGAL::Triangulation_data_structure_2<VertexBase, FaceBase>;
using Cdt = CGAL::Constrained_Delaunay_triangulation_2<Traits, Tds, CGAL::Exact_predicates_tag>;

} // namespace

void TinTriangulator::Triangulate(const std::vector<Vec<3, double>>& points, const std::vector<Segment>& segments,
                                  TinMesh& mesh)
{
    mesh = TinMesh();
    std::vector<Kernel::Point_3> input;
    input.reserve(points.size());
    for (const Vec<3, double>& p : points)
        input.emplace_back(p.x, p.y, p.z);

    Cdt cdt;
    // Both range forms sort the points spatially before inserting them; the
    // one with segments (which takes them by index) inserts nothing without
    // any.
    if (segments.empty())
        cdt.insert(input.begin(), input.end());
    else
        cdt.insert_constraints(input.begin(), input.end(), segments.begin(), segments.end());
    if (cdt.dimension() < 2)
        return;

    mesh.vertices.reserve(cdt.number_of_vertices());
    uint32_t next = 0;
    for (auto v = cdt.finite_vertices_begin(); v != cdt.finite_vertices_end(); ++v) {
        v->info() = next++;
        const Kernel::Point_3& p = v->point();
        mesh.vertices.emplace_back(p.x(), p.y(), p.z());
    }
    mesh.triangles.reserve(cdt.number_of_faces());
    for (auto f = cdt.finite_faces_begin(); f != cdt.finite_faces_end(); ++f)
        mesh.triangles.push_back({f->vertex(0)->info(), f->vertex(1)->info(), f->vertex(2)->info()});
}

} // namespace zyl
