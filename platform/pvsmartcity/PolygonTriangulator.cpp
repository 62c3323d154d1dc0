#include "PolygonTriangulator.h"

#include <cmath>
#include <deque>

#include <CGAL/Constrained_Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Triangulation_face_base_with_info_2.h>
#include <CGAL/Triangulation_vertex_base_with_info_2.h>

namespace SmartCity {

namespace {

// How many ring edges lie between a face and the outside; -1 until known.
struct FaceDepth {
    int depth = -1;
};

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using VertexBase = CGAL::Triangulation_vertex_base_with_info_2<uint32_t, Kernel>;
using FaceInfoBase = CGAL::Triangulation_face_base_with_info_2<FaceDepth, Kernel>;
using FaceBase = CGAL::Constrained_triangulation_face_base_2<Kernel, FaceInfoBase>;
using Tds = CGAL::Triangulation_data_structure_2<VertexBase, FaceBase>;
// Crossing ring edges get a vertex at the crossing, built with doubles.
using Cdt = CGAL::Constrained_Delaunay_triangulation_2<Kernel, Tds, CGAL::Exact_predicates_tag>;
using Face = Cdt::Face_handle;

// Points further out than this on either axis are left out like points that
// are not finite: no coordinate system reaches them, and near the largest
// doubles CGAL's crossing points of constraints (and the boxes it widens
// around them by a few units in the last place) overflow to infinity.
constexpr double kLargestCoordinate = 1e15;

// False for NaN too.
bool Usable(const zyl::Vec<2, double>& p)
{
    return std::abs(p.x) <= kLargestCoordinate && std::abs(p.y) <= kLargestCoordinate;
}

// Floods the faces reachable from start without crossing a ring edge with
// depth; the ring edges met on the way are queued for the next depth.
void Flood(Cdt& cdt, Face start, int depth, std::deque<Cdt::Edge>& border)
{
    if (start->info().depth != -1)
        return;
    std::deque<Face> queue{start};
    while (!queue.empty()) {
        const Face face = queue.front();
        queue.pop_front();
        if (face->info().depth != -1)
            continue;
        face->info().depth = depth;
        for (int i = 0; i < 3; ++i) {
            const Face next = face->neighbor(i);
            if (next->info().depth != -1)
                continue;
            if (cdt.is_constrained(Cdt::Edge(face, i)))
                border.emplace_back(face, i);
            else
                queue.push_back(next);
        }
    }
}

} // namespace

bool PolygonTriangulator::Triangulate(const std::vector<Ring>& rings,
                                      const std::vector<zyl::Vec<2, double>>& extraPoints,
                                      std::vector<zyl::Vec<2, double>>& vertices, std::vector<uint32_t>& triangles)
{
    vertices.clear();
    triangles.clear();
    Cdt cdt;
    bool anyRing = false;
    for (const Ring& ring : rings) {
        std::vector<Kernel::Point_2> points;
        points.reserve(ring.size());
        for (const zyl::Vec<2, double>& p : ring) {
            if (!Usable(p))
                continue;
            const Kernel::Point_2 q(p.x, p.y);
            if (points.empty() || points.back() != q)
                points.push_back(q);
        }
        while (points.size() > 1 && points.front() == points.back())
            points.pop_back();
        if (points.size() < 3)
            continue;
        cdt.insert_constraint(points.begin(), points.end(), true);
        anyRing = true;
    }
    if (!anyRing || cdt.dimension() < 2)
        return false;
    std::vector<Kernel::Point_2> extra;
    extra.reserve(extraPoints.size());
    for (const zyl::Vec<2, double>& p : extraPoints) {
        if (Usable(p))
            extra.emplace_back(p.x, p.y);
    }
    cdt.insert(extra.begin(), extra.end());

    for (auto f = cdt.all_faces_begin(); f != cdt.all_faces_end(); ++f)
        f->info().depth = -1;
    std::deque<Cdt::Edge> border;
    Flood(cdt, cdt.infinite_face(), 0, border);
    while (!border.empty()) {
        const Cdt::Edge edge = border.front();
        border.pop_front();
        const Face next = edge.first->neighbor(edge.second);
        if (next->info().depth == -1)
            Flood(cdt, next, edge.first->info().depth + 1, border);
    }

    for (auto v = cdt.finite_vertices_begin(); v != cdt.finite_vertices_end(); ++v)
        v->info() = UINT32_MAX;
    for (auto f = cdt.finite_faces_begin(); f != cdt.finite_faces_end(); ++f) {
        if (f->info().depth % 2 != 1)
            continue;
        for (int i = 0; i < 3; ++i) {
            auto v = f->vertex(i);
            if (v->info() == UINT32_MAX) {
                v->info() = uint32_t(vertices.size());
                vertices.emplace_back(v->point().x(), v->point().y());
            }
            triangles.push_back(v->info());
        }
    }
    return !triangles.empty();
}

} // namespace SmartCity
