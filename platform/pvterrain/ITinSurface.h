#pragma once

#include "pvterrain_export.h"

#include "BBox.h"
#include "Vec.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zyl {

class GeometryBuffer;

// A triangulated irregular network (TIN) surface kept in one ".ovix" file
// (the format is described in this library's README).
//
// A surface made by Create is bound to its file: the file is written when the
// last shared pointer goes (or earlier by Save), replacing the file as a
// whole, so a reader never sees half a surface. Discard gives the surface up
// and removes its file. A surface made by Open is read-only: it only answers
// queries.
//
// Input comes in two kinds. Contour and breakline geometry (AddGeometry with
// the flag true) gives vertices and the lines between them, which the
// triangulation keeps as edges (a constrained Delaunay triangulation in x and
// y); with the flag false only the vertices join the triangulation. Triangles
// given as corners (AddTriangles) are kept as they are. The triangulation of
// geometry input is built when the surface is first queried after input was
// added.
//
// Triangle indices run from 0 to TriangleIndexEnd() - 1. Removing a triangle
// keeps every index: the removed one then answers no more, the others keep
// theirs, so a loop over the indices may remove as it goes. AddTriangles
// appends after the last index. New geometry input renumbers when it is
// triangulated: removed triangles are dropped for good, the others keep
// their order (the triangulation first, then the added triangles).
//
// Threads: a surface being built belongs to one thread. The queries (the
// Get operations and HeightAt) of a surface that nobody changes any more, one
// made by Open say, may run on several threads at once.
class PVTERRAIN_EXPORT ITinSurface {
public:
    virtual ~ITinSurface();

    // A new, empty surface bound to the file at path, which is made (empty)
    // right away; an empty pointer when the file cannot be made.
    static std::shared_ptr<ITinSurface> Create(const std::wstring& path);
    // The surface in the file at path, read-only; an empty pointer and a WARN
    // naming the fault when the file is missing, of another version or
    // damaged (error, when given, gets the same text).
    static std::shared_ptr<ITinSurface> Open(const std::wstring& path, std::string* error = nullptr);

    // Adds the vertices of every contour of the geometry (points whose
    // coordinates are not finite are left out); with asContours the lines
    // between consecutive vertices become edges of the triangulation too (a
    // polygon's contours are closed). False on a read-only surface.
    virtual bool AddGeometry(const GeometryBuffer& geometry, bool asContours) = 0;
    // Adds triangles from their corners, three per triangle, in order; a
    // triangle with a corner that is not finite is left out. False on a
    // read-only surface.
    virtual bool AddTriangles(const std::vector<Vec<3, double>>& corners) = 0;
    virtual bool AddTriangles(const Vec<3, double>* corners, size_t cornerCount) = 0;

    // Triangles not removed.
    virtual int64_t GetNumberOfTriangles() = 0;
    // One past the largest triangle index (the count until triangles are
    // removed).
    virtual int64_t GetTriangleIndexEnd() = 0;
    // The centroid of triangle i; false for an index out of range or removed.
    virtual bool GetTrianglePoint(int64_t i, double& x, double& y, double& z) = 0;
    // The corners of triangle i, counter-clockwise in plan for triangulated
    // input; false for an index out of range or removed.
    virtual bool GetTriangle(int64_t i, Vec<3, double> corners[3]) = 0;
    // Removes triangle i; false when it is out of range, already removed, or
    // the surface is read-only.
    virtual bool RemoveTriangle(int64_t i) = 0;
    // The box of the corners of the triangles not removed; an empty box
    // (BBox::isEmpty) without triangles.
    virtual BBox<3, double> GetExtent() = 0;

    // The surface's height at (x, y) interpolated in the triangle that holds
    // the point; false where no triangle does.
    virtual bool HeightAt(double x, double y, double& z) = 0;

    // Writes the file now; false with an ERROR when it cannot be written. A
    // read-only surface has nothing to write and returns true.
    virtual bool Save() = 0;
    // Gives up the surface: its file is removed and nothing is written later.
    virtual void Discard() = 0;
    virtual bool IsReadOnly() const = 0;
    virtual const std::wstring& GetPath() const = 0;
};

} // namespace zyl
