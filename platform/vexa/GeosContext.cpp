/*
 * Converts geometries between the VGF model and GEOS, and on top of that reads and writes WKB,
 * tests spatial relations and measures distance. Model input passes through ToGeos, which flattens
 * arcs into short line pieces and recurses into multi-geometries; parsed WKB returns through
 * FromGeos. Every call uses the GEOS context of the current thread, whose error handler keeps the
 * latest message until a failure turns it into a VexaException. GEOS geometries are held in owning
 * pointers, so an exception midway frees what was already built.
 */
#include "GeosContext.h"

#include "VexaException.h"
#include "VexaTypes.h"
#include "VgfModel.h"

#include <geos_c.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <memory>
#include <string>

namespace geos {

namespace {

constexpr double kPi = 3.14159265358979323846;
// Arcs become line pieces of at most this angle.
constexpr double kArcStep = kPi / 64;

// GEOS keeps the address of this object for its handlers, so it must stay in place for as long as
// the handle lives.
struct Context {
    GEOSContextHandle_t handle;
    std::string lastError;

    Context()
    {
        handle = GEOS_init_r();
        GEOSContext_setErrorMessageHandler_r(handle, &Context::OnError, this);
        GEOSContext_setNoticeMessageHandler_r(handle, &Context::OnNotice, this);
    }
    ~Context() { GEOS_finish_r(handle); }

    static void OnError(char const* message, void* self)
    {
        static_cast<Context*>(self)->lastError = message ? message : "";
    }
    static void OnNotice(char const*, void*) {}
};

// Built on a thread's first call and destroyed when that thread ends, so neither the handle nor
// the stored message needs a lock.
Context& Ctx()
{
    thread_local Context context;
    return context;
}

[[noreturn]] void Fail(char const* what)
{
    std::string message = std::string("GEOS: ") + what;
    if (!Ctx().lastError.empty())
        message += ": " + Ctx().lastError;
    // Cleared so that a later failure for which GEOS reports nothing does not carry this text.
    Ctx().lastError.clear();
    std::wstring const wide(message.begin(), message.end());
    throw VexaException::Create(wide.c_str());
}

// Frees through the context of the thread that runs the deleter.
struct GeomDeleter {
    void operator()(GEOSGeometry* g) const { GEOSGeom_destroy_r(Ctx().handle, g); }
};
using Geom = std::unique_ptr<GEOSGeometry, GeomDeleter>;

// Takes ownership of a new GEOS result; null, which is how GEOS reports failure, becomes an
// exception.
Geom Check(GEOSGeometry* g, char const* what)
{
    if (!g)
        Fail(what);
    return Geom(g);
}

// ---- VGF model to GEOS ----

// Positions as x, y[, z] triples; m is dropped.
struct Points {
    // There are three values per position even for flat input, where z is 0, so the position count
    // is size / 3 whatever hasZ says.
    std::vector<double> xyz;
    bool hasZ = false;
};

// Bit 1 of dim marks z. With x, y, z, m input n is 4: three values are kept and the fourth is
// stepped over. Leftover ordinates too few for a whole position are ignored.
void AddPositions(Points& p, std::vector<double> const& ords, int dim)
{
    size_t const n = size_t(vgf::Ordinates(dim));
    for (size_t i = 0; i + n <= ords.size(); i += n) {
        p.xyz.push_back(ords[i]);
        p.xyz.push_back(ords[i + 1]);
        p.xyz.push_back((dim & 1) ? ords[i + 2] : 0.0);
    }
}

// Appends the arc from the last point through m to e (x, y, z each).
void AddArc(Points& p, double const* m, double const* e)
{
    // The list must already hold the start position. Its values are copied out because the inserts
    // below may reallocate the vector and leave s dangling.
    double const* s = &p.xyz[p.xyz.size() - 3];
    double const sx = s[0], sy = s[1], sz = s[2];
    // Four times the signed area of the triangle start, middle, end, and the divisor in the centre
    // formulas below. It nears zero as the points line up. For (1,0), (0,1), (-1,0) it is 4, and
    // the centre comes out as (0,0) with radius 1.
    double const d = 2 * (sx * (m[1] - e[1]) + m[0] * (e[1] - sy) + e[0] * (sy - m[1]));
    double const span = std::max({std::fabs(sx - e[0]), std::fabs(sy - e[1]), std::fabs(m[0] - sx), 1e-300});
    // The limit scales with the arc's extent squared, as d does, so tiny and huge arcs are judged
    // alike. Three identical points give 0 <= 0 and also end here, before any division.
    if (std::fabs(d) <= 1e-12 * span * span) {
        // Collinear: the arc is the straight path through its middle.
        p.xyz.insert(p.xyz.end(), {m[0], m[1], m[2], e[0], e[1], e[2]});
        return;
    }
    double const s2 = sx * sx + sy * sy, m2 = m[0] * m[0] + m[1] * m[1], e2 = e[0] * e[0] + e[1] * e[1];
    double const cx = (s2 * (m[1] - e[1]) + m2 * (e[1] - sy) + e2 * (sy - m[1])) / d;
    double const cy = (s2 * (e[0] - m[0]) + m2 * (sx - e[0]) + e2 * (m[0] - sx)) / d;
    double const r = std::hypot(sx - cx, sy - cy);
    if (!std::isfinite(cx) || !std::isfinite(cy) || !std::isfinite(r)) {
        // Ordinates so large (or not numbers) that the centre is out of
        // range: no step count can be taken from the angles; the arc is
        // the straight path through its middle, as for collinear points.
        p.xyz.insert(p.xyz.end(), {m[0], m[1], m[2], e[0], e[1], e[2]});
        return;
    }
    double const a0 = std::atan2(sy - cy, sx - cx);
    double const am = std::atan2(m[1] - cy, m[0] - cx);
    double const a2 = std::atan2(e[1] - cy, e[0] - cx);
    // Counter-clockwise when the middle lies to the left of start -> end.
    bool const ccw = (m[0] - sx) * (e[1] - sy) - (m[1] - sy) * (e[0] - sx) > 0;
    // Turns two atan2 angles into a signed sweep in the arc's direction, adding whole turns where
    // the angles jump at pi. Counter-clockwise from 3pi/4 to -3pi/4 the difference is -3pi/2,
    // which becomes pi/2. For (1,0), (0,1), (-1,0) the cross product above is 2, so ccw is true.
    auto sweep = [&](double from, double to) {
        double a = to - from;
        if (ccw)
            while (a <= 0)
                a += 2 * kPi;
        else
            while (a >= 0)
                a -= 2 * kPi;
        return a;
    };
    // Two pieces, start to middle and middle to end, so that the arc's own
    // positions stay exact; z runs linearly along each piece.
    auto piece = [&](double from, double angle, double z0, double const* to) {
        // A quarter turn gives (pi/2) / (pi/64) = 32 steps: 31 computed positions, then the given
        // end point. At least one step remains for a tiny angle. The loop starts at 1 because the
        // piece's first position is already in the list.
        int const steps = std::max(1, int(std::ceil(std::fabs(angle) / kArcStep)));
        for (int i = 1; i < steps; ++i) {
            double const t = double(i) / steps;
            double const a = from + angle * t;
            p.xyz.insert(p.xyz.end(), {cx + r * std::cos(a), cy + r * std::sin(a), z0 + (to[2] - z0) * t});
        }
        p.xyz.insert(p.xyz.end(), {to[0], to[1], to[2]});
    };
    piece(a0, sweep(a0, am), sz, m);
    piece(am, sweep(am, a2), m[2], e);
}

// Each segment continues from the last position in the list, so the ring's start must go in first
// and the segments must be taken in order.
Points CurvePoints(vgf::CurveRing const& ring, int dim)
{
    Points p;
    p.hasZ = dim & 1;
    AddPositions(p, ring.start, dim);
    size_t const n = size_t(vgf::Ordinates(dim));
    for (vgf::Segment const& seg : ring.segments) {
        if (seg.type == VgfSegmentType_LineString) {
            AddPositions(p, seg.ords, dim);
            continue;
        }
        // An arc segment holds two positions, the middle and then the end, so the end begins at
        // index n. In plain x, y the ordinates 0 and 1 are the middle, 2 and 3 the end.
        double m[3] = {seg.ords[0], seg.ords[1], (dim & 1) ? seg.ords[2] : 0.0};
        double e[3] = {seg.ords[n], seg.ords[n + 1], (dim & 1) ? seg.ords[n + 2] : 0.0};
        AddArc(p, m, e);
    }
    return p;
}

// Returns a raw sequence that the caller must hand on; the GEOS create calls it is passed to take
// ownership, so nobody here destroys it afterwards.
GEOSCoordSequence* Sequence(Points const& p)
{
    GEOSContextHandle_t const h = Ctx().handle;
    unsigned const size = unsigned(p.xyz.size() / 3);
    GEOSCoordSequence* seq = GEOSCoordSeq_create_r(h, size, p.hasZ ? 3 : 2);
    if (!seq)
        Fail("cannot make a coordinate sequence");
    for (unsigned i = 0; i < size; ++i) {
        int const ok = p.hasZ ? GEOSCoordSeq_setXYZ_r(h, seq, i, p.xyz[3 * i], p.xyz[3 * i + 1], p.xyz[3 * i + 2])
                              : GEOSCoordSeq_setXY_r(h, seq, i, p.xyz[3 * i], p.xyz[3 * i + 1]);
        if (!ok) {
            // Fail throws, and no owning pointer holds the sequence, so it has to be freed first.
            GEOSCoordSeq_destroy_r(h, seq);
            Fail("cannot fill a coordinate sequence");
        }
    }
    return seq;
}

Points Linear(std::vector<double> const& ords, int dim)
{
    Points p;
    p.hasZ = dim & 1;
    AddPositions(p, ords, dim);
    return p;
}

Geom Line(Points const& p)
{
    return Check(GEOSGeom_createLineString_r(Ctx().handle, Sequence(p)), "invalid line string");
}

// The first ring is the shell and the others are holes. No rings at all gives an empty polygon,
// the counterpart of what FromGeos returns for one.
Geom Polygon(std::vector<Points> const& rings)
{
    GEOSContextHandle_t const h = Ctx().handle;
    if (rings.empty())
        return Check(GEOSGeom_createEmptyPolygon_r(h), "cannot make a polygon");
    // Rings stay owned while the rest are built, so a bad third ring frees the first two.
    std::vector<Geom> made;
    for (Points const& ring : rings)
        made.push_back(Check(GEOSGeom_createLinearRing_r(h, Sequence(ring)), "invalid polygon ring"));
    // GEOS owns the rings from the call on, also when it fails (it has freed
    // them then), so they are released first.
    GEOSGeometry* shell = made[0].release();
    std::vector<GEOSGeometry*> holes;
    for (size_t i = 1; i < made.size(); ++i)
        holes.push_back(made[i].release());
    GEOSGeometry* polygon = GEOSGeom_createPolygon_r(h, shell, holes.data(), unsigned(holes.size()));
    if (!polygon)
        Fail("invalid polygon");
    return Geom(polygon);
}

Geom ToGeos(vgf::Geometry const& g)
{
    GEOSContextHandle_t const h = Ctx().handle;
    switch (g.type) {
    case VexaGeometryType_Point:
        // at() makes a point without any ordinate list throw std::out_of_range instead of reading
        // past the end; the line and curve cases do the same.
        return Check(GEOSGeom_createPoint_r(h, Sequence(Linear(g.rings.at(0), g.dim))), "invalid point");
    case VexaGeometryType_LineString: return Line(Linear(g.rings.at(0), g.dim));
    case VexaGeometryType_Polygon: {
        std::vector<Points> rings;
        for (auto const& r : g.rings)
            rings.push_back(Linear(r, g.dim));
        return Polygon(rings);
    }
    case VexaGeometryType_CurveString: return Line(CurvePoints(g.curves.at(0), g.dim));
    case VexaGeometryType_CurvePolygon: {
        std::vector<Points> rings;
        for (auto const& r : g.curves)
            rings.push_back(CurvePoints(r, g.dim));
        return Polygon(rings);
    }
    default: break;
    }
    // Curved multi types can map to straight ones because the recursion below flattens each part.
    // A type that matches none of the three named ones becomes a general collection.
    int const straight = vgf::StraightType(g.type);
    int const type = straight == VexaGeometryType_MultiPoint        ? GEOS_MULTIPOINT
                     : straight == VexaGeometryType_MultiLineString ? GEOS_MULTILINESTRING
                     : straight == VexaGeometryType_MultiPolygon    ? GEOS_MULTIPOLYGON
                                                                    : GEOS_GEOMETRYCOLLECTION;
    std::vector<Geom> parts;
    for (vgf::Geometry const& p : g.parts)
        parts.push_back(ToGeos(p));
    // GEOS owns the parts from the call on, also when it fails (a part of
    // the wrong kind: it has freed them then), so they are released first.
    std::vector<GEOSGeometry*> raw;
    for (Geom& p : parts)
        raw.push_back(p.release());
    GEOSGeometry* collection = GEOSGeom_createCollection_r(h, type, raw.data(), unsigned(raw.size()));
    if (!collection)
        Fail("invalid multi-geometry");
    return Geom(collection);
}

// ---- GEOS to the VGF model ----

std::vector<double> Ordinates(GEOSCoordSequence const* seq, bool hasZ)
{
    GEOSContextHandle_t const h = Ctx().handle;
    unsigned size = 0;
    if (!GEOSCoordSeq_getSize_r(h, seq, &size))
        Fail("cannot read a coordinate sequence");
    std::vector<double> ords;
    for (unsigned i = 0; i < size; ++i) {
        double x = 0, y = 0, z = 0;
        if (!GEOSCoordSeq_getXYZ_r(h, seq, i, &x, &y, &z))
            Fail("cannot read a coordinate");
        ords.push_back(x);
        ords.push_back(y);
        // The list has two or three values per position. FromGeos takes hasZ from the whole
        // geometry, so a polygon's shell and holes share one layout that agrees with its dim.
        if (hasZ)
            ords.push_back(z);
    }
    return ords;
}

std::vector<double> Ordinates(GEOSGeometry const* g, bool hasZ)
{
    // The sequence still belongs to the geometry and must not be freed here.
    GEOSCoordSequence const* seq = GEOSGeom_getCoordSeq_r(Ctx().handle, g);
    if (!seq)
        Fail("geometry without coordinates");
    return Ordinates(seq, hasZ);
}

// Copies the coordinates out of g and leaves ownership with the caller. The outermost geometry has
// depth 0, so nesting down to depth 32 is accepted; the limit keeps deeply nested input from
// exhausting the stack.
vgf::Geometry FromGeos(GEOSGeometry const* g, int depth)
{
    GEOSContextHandle_t const h = Ctx().handle;
    if (depth > 32)
        throw VexaException::Create(L"Invalid WKB: geometry nested too deeply.");
    vgf::Geometry out;
    bool const hasZ = GEOSHasZ_r(h, g) == 1;
    out.dim = hasZ ? VexaDimensionality_Z : VexaDimensionality_XY;
    int const type = GEOSGeomTypeId_r(h, g);
    switch (type) {
    case GEOS_POINT:
        if (GEOSisEmpty_r(h, g) == 1)
            throw VexaException::Create(L"An empty point has no VGF form.");
        out.type = VexaGeometryType_Point;
        out.rings.push_back(Ordinates(g, hasZ));
        return out;
    case GEOS_LINESTRING:
    case GEOS_LINEARRING:
        out.type = VexaGeometryType_LineString;
        // An empty line still adds one empty list, so rings.at(0) works when it is converted back.
        out.rings.push_back(Ordinates(g, hasZ));
        return out;
    case GEOS_POLYGON: {
        out.type = VexaGeometryType_Polygon;
        // An empty polygon has no rings in the model, and Polygon() turns that back into an empty
        // one.
        if (GEOSisEmpty_r(h, g) == 1)
            return out;
        out.rings.push_back(Ordinates(GEOSGetExteriorRing_r(h, g), hasZ));
        int const holes = GEOSGetNumInteriorRings_r(h, g);
        for (int i = 0; i < holes; ++i)
            out.rings.push_back(Ordinates(GEOSGetInteriorRingN_r(h, g, i), hasZ));
        return out;
    }
    case GEOS_MULTIPOINT:
    case GEOS_MULTILINESTRING:
    case GEOS_MULTIPOLYGON:
    case GEOS_GEOMETRYCOLLECTION: {
        out.type = type == GEOS_MULTIPOINT        ? VexaGeometryType_MultiPoint
                   : type == GEOS_MULTILINESTRING ? VexaGeometryType_MultiLineString
                   : type == GEOS_MULTIPOLYGON    ? VexaGeometryType_MultiPolygon
                                                  : VexaGeometryType_MultiGeometry;
        int const count = GEOSGetNumGeometries_r(h, g);
        for (int i = 0; i < count; ++i)
            out.parts.push_back(FromGeos(GEOSGetGeometryN_r(h, g, i), depth + 1));
        // A collection takes its first part's dimension; an empty one keeps the value set from its
        // own z flag.
        if (!out.parts.empty())
            out.dim = out.parts[0].dim;
        return out;
    }
    default: throw VexaException::Create(L"Geometry type without a VGF form.");
    }
}

// GEOS predicates return 0 for false, 1 for true and 2 for an error. Without the first test an
// error would pass as a plain false.
bool Predicate(char result, char const* what)
{
    if (result == 2)
        Fail(what);
    return result == 1;
}

} // namespace

vgf::Geometry FromWkb(uint8_t const* bytes, size_t count)
{
    GEOSContextHandle_t const h = Ctx().handle;
    GEOSWKBReader* reader = GEOSWKBReader_create_r(h);
    GEOSGeometry* g = GEOSWKBReader_read_r(h, reader, bytes, count);
    // Destroyed before the result is examined, so both the failing and the normal path free the
    // reader.
    GEOSWKBReader_destroy_r(h, reader);
    if (!g) {
        std::string const message = "Invalid WKB: " + Ctx().lastError;
        // This path builds its own message instead of using Fail, so it must also clear the stored
        // text.
        Ctx().lastError.clear();
        throw VexaException::Create(std::wstring(message.begin(), message.end()).c_str());
    }
    // Frees the GEOS geometry on return and also when FromGeos throws, for example on an empty
    // point.
    Geom const holder(g);
    return FromGeos(g, 0);
}

std::vector<uint8_t> ToWkb(vgf::Geometry const& g)
{
    GEOSContextHandle_t const h = Ctx().handle;
    // Converted before the writer exists, so an exception from ToGeos leaves no writer behind.
    Geom const geom = ToGeos(g);
    GEOSWKBWriter* writer = GEOSWKBWriter_create_r(h);
    // This is an upper limit: flat geometries are still written with two ordinates. The extended
    // flavour set below marks z by a flag bit in the type number.
    GEOSWKBWriter_setOutputDimension_r(h, writer, 3);
    GEOSWKBWriter_setByteOrder_r(h, writer, GEOS_WKB_NDR);
    GEOSWKBWriter_setFlavor_r(h, writer, GEOS_WKB_EXTENDED);
    size_t size = 0;
    unsigned char* bytes = GEOSWKBWriter_write_r(h, writer, geom.get(), &size);
    GEOSWKBWriter_destroy_r(h, writer);
    if (!bytes)
        Fail("cannot write WKB");
    // GEOS allocated the buffer, so it is copied and then returned through GEOSFree_r rather than
    // free or delete.
    std::vector<uint8_t> out(bytes, bytes + size);
    GEOSFree_r(h, bytes);
    return out;
}

// Tests whether a stands in the given relation to b, so the order matters for contains, within and
// the like. Arcs are compared as their line pieces, not as true curves.
bool Relate(vgf::Geometry const& a, int operation, vgf::Geometry const& b)
{
    GEOSContextHandle_t const h = Ctx().handle;
    Geom const ga = ToGeos(a);
    Geom const gb = ToGeos(b);
    switch (operation) {
    case VexaSpatialOperations_Contains: return Predicate(GEOSContains_r(h, ga.get(), gb.get()), "contains");
    case VexaSpatialOperations_Crosses: return Predicate(GEOSCrosses_r(h, ga.get(), gb.get()), "crosses");
    case VexaSpatialOperations_Disjoint: return Predicate(GEOSDisjoint_r(h, ga.get(), gb.get()), "disjoint");
    case VexaSpatialOperations_Equals: return Predicate(GEOSEquals_r(h, ga.get(), gb.get()), "equals");
    case VexaSpatialOperations_Intersects: return Predicate(GEOSIntersects_r(h, ga.get(), gb.get()), "intersects");
    case VexaSpatialOperations_Overlaps: return Predicate(GEOSOverlaps_r(h, ga.get(), gb.get()), "overlaps");
    case VexaSpatialOperations_Touches: return Predicate(GEOSTouches_r(h, ga.get(), gb.get()), "touches");
    case VexaSpatialOperations_Within: return Predicate(GEOSWithin_r(h, ga.get(), gb.get()), "within");
    case VexaSpatialOperations_CoveredBy: return Predicate(GEOSCoveredBy_r(h, ga.get(), gb.get()), "covered by");
    // Inside: interiors meet, and the first has nothing on the second's
    // boundary or outside it.
    case VexaSpatialOperations_Inside:
        // A square from 1 to 2 is inside one from 0 to 10. A square from 0 to 2 is within it but
        // not inside, since the boundaries meet and the fifth cell demands that they do not.
        return Predicate(GEOSRelatePattern_r(h, ga.get(), gb.get(), "TFF*FF***"), "inside");
    default: throw VexaException::Create(L"Unknown spatial operation.");
    }
}

double Distance(vgf::Geometry const& a, vgf::Geometry const& b)
{
    GEOSContextHandle_t const h = Ctx().handle;
    Geom const ga = ToGeos(a);
    Geom const gb = ToGeos(b);
    double d = 0;
    // The return value reports success only; the distance comes back through d, so 0 there is a
    // valid answer for geometries that touch.
    if (!GEOSDistance_r(h, ga.get(), gb.get(), &d))
        Fail("distance");
    return d;
}

} // namespace geos
