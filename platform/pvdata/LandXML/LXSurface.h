#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "LXChunkedArray.h"
#include "LXObject.h"

namespace LX {

// The points of a surface definition (Pnts with its P children). Real surfaces
// hold millions of points, so they are kept in flat arrays rather than as one
// record per point: coordinates in the document's order (northing, easting,
// elevation), the id of each P and the few names.
class PVDATA_EXPORT Pnts : public Object {
public:
    static constexpr int64_t NoId = INT64_MIN;

    const wchar_t* elementName() const override;

    size_t size() const { return m_points.size(); }
    bool empty() const { return m_points.empty(); }
    // Coordinates given for point i (2 or 3).
    int coordinateCount(size_t i) const { return m_points[i].count; }
    // Coordinate k of point i: 0 northing, 1 easting, 2 elevation (0 when
    // the point has two).
    double coordinate(size_t i, int k) const { return m_points[i].coords[k]; }
    double x(size_t i) const { return m_points[i].coords[1]; }
    double y(size_t i) const { return m_points[i].coords[0]; }
    double z(size_t i) const { return m_points[i].coords[2]; }

    bool hasId(size_t i) const { return m_points[i].id != NoId; }
    int64_t id(size_t i) const { return m_points[i].id; }
    // The point's name, null when it has none.
    const std::wstring* name(size_t i) const;
    bool hasName(size_t i) const { return name(i) != nullptr; }

    // The index of the point with that id (the first one, when ids repeat).
    std::optional<size_t> indexOfId(int64_t id) const;

    // Filled by the parser.
    void append(const double coords[3], int count, int64_t id, const std::wstring* name);
    // Builds the id lookup; called once after the last point.
    void finish();

private:
    struct Record {
        double coords[3];
        int64_t id;
        uint8_t count;
    };
    ChunkedArray<Record> m_points;
    // (index, name), indices ascending.
    std::vector<std::pair<size_t, std::wstring>> m_names;
    // Ids 'first, first + 1, ...' in document order need no table; otherwise
    // the indices sorted by id.
    bool m_sequentialIds = true;
    std::vector<size_t> m_byId;
};

// The triangles (F children of Faces): three point ids each, in the ids of
// the surface's P elements. A face with i="1" is invisible (a hole, or outside
// the surface's boundary) and is not part of the surface.
class PVDATA_EXPORT Faces : public Object {
public:
    const wchar_t* elementName() const override;

    size_t size() const { return m_faces.size(); }
    bool empty() const { return m_faces.empty(); }
    // Point id k (0 to 2) of face i.
    int64_t pointId(size_t i, int k) const { return m_faces[i].ids[k]; }
    const int64_t* pointIds(size_t i) const { return m_faces[i].ids; }
    bool invisible(size_t i) const { return m_faces[i].invisible; }
    // Faces given with four ids, split by the parser into two triangles
    // (a b c) and (a c d) in place.
    size_t splitQuads() const { return m_splitQuads; }

    // Filled by the parser.
    void append(const int64_t ids[3], bool invisible);
    size_t m_splitQuads = 0;

private:
    struct Record {
        int64_t ids[3];
        bool invisible;
    };
    ChunkedArray<Record> m_faces;
};

// Definition of a surface: its points and faces.
class PVDATA_EXPORT Definition : public Object {
public:
    const wchar_t* elementName() const override;

    // "TIN" or "grid".
    std::wstring surfType;
    std::optional<double> area2DSurf;
    std::optional<double> area3DSurf;
    std::optional<double> elevMax;
    std::optional<double> elevMin;

    // Null when the definition has no Pnts (or no Faces) child; several Faces
    // children are joined into one.
    std::unique_ptr<Pnts> pnts;
    std::unique_ptr<Faces> faces;
};

// A terrain surface (Surface in Surfaces).
class PVDATA_EXPORT Surface : public Object {
public:
    Surface();
    ~Surface() override;
    const wchar_t* elementName() const override;

    std::wstring name;
    std::wstring desc;
    std::wstring oID;
    // Null when the surface has no Definition child.
    std::unique_ptr<Definition> definition;
};

} // namespace LX
