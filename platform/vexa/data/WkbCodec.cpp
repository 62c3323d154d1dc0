/*
 * Converts geometries between WKB and VGF bytes, in both directions along two paths. The straight
 * path copies the coordinates of points, line strings, polygons and their multi types from one
 * form to the other; whatever it does not take makes it throw NotStraight, and the conversion
 * starts over through a vgf::Geometry tree. Both paths have to agree on the result, so a change to
 * one usually needs its twin in the other. ReadWkb also takes GeoPackage and SpatiaLite blobs,
 * which it unwraps or rewrites as WKB before decoding.
 */
#include "WkbCodec.h"

#include "../VexaException.h"
#include "../VgfModel.h"
#include "VgfByteCursor.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>

namespace vexadata {

namespace {

// Bounds the recursion of the tree reader and of the SpatiaLite copy. A level of nesting costs as
// little as 9 bytes (5 of header, 4 of count), so without a limit a small input could exhaust the
// stack.
constexpr int kMaxDepth = 32;

// Type codes without the z and m offsets. Codes 1 to 7 have the same numbers in VGF, but the curve
// types do not: a multi curve is 11 here and 12 there, so those need the lookup tables.
enum : uint32_t {
    kPoint = 1,
    kLine = 2,
    kPolygon = 3,
    kMultiPoint = 4,
    kMultiLine = 5,
    kMultiPolygon = 6,
    kCollection = 7,
    kCircular = 8,
    kCompound = 9,
    kCurvePolygon = 10,
    kMultiCurve = 11,
    kMultiSurface = 12
};

[[noreturn]] void Invalid(wchar_t const* what)
{
    throw VexaException::Create((std::wstring(L"Invalid WKB stream! ") + what).c_str());
}

// ---- writing ----

void PutU32(std::vector<uint8_t>& out, uint32_t v)
{
    // Shifts put the low byte first whatever the machine's byte order: 1000 (0x3E8) becomes E8 03
    // 00 00.
    uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    out.insert(out.end(), b, b + 4);
}

void PutDoubles(std::vector<uint8_t>& out, double const* d, size_t n)
{
    size_t const old = out.size();
    out.resize(old + 8 * n);
    for (size_t i = 0; i < n; ++i) {
        uint64_t bits;
        // memcpy fetches the bit pattern of the double, which a pointer cast could not do within
        // the aliasing rules.
        std::memcpy(&bits, &d[i], 8);
        for (int k = 0; k < 8; ++k)
            out[old + 8 * i + size_t(k)] = uint8_t(bits >> (8 * k));
    }
}

// The ISO code of a type with z (+1000) and m (+2000).
uint32_t TypeCode(uint32_t type, int dim)
{
    // Bit 0 of dim is z and bit 1 is m: a polygon (3) with both gives 3 + 1000 + 2000 = 3003.
    return type + ((dim & 1) ? 1000u : 0u) + ((dim & 2) ? 2000u : 0u);
}

// Five bytes: the mark 1 for little-endian and the type code. Straight relies on this layout when
// it patches the code afterwards.
void Header(std::vector<uint8_t>& out, uint32_t type, int dim)
{
    out.push_back(1);
    PutU32(out, TypeCode(type, dim));
}

void PutPositions(std::vector<uint8_t>& out, std::vector<double> const& ords, int dim)
{
    size_t const n = size_t(vgf::Ordinates(dim));
    // The count and the data are both cut to whole positions, so they agree: 7 ordinates at 3 per
    // position give a count of 2 and 6 doubles.
    PutU32(out, uint32_t(ords.size() / n));
    PutDoubles(out, ords.data(), ords.size() / n * n);
}

// A curve ring (start and segments) as a compound curve.
void PutCompound(std::vector<uint8_t>& out, vgf::CurveRing const& ring, int dim)
{
    size_t const n = size_t(vgf::Ordinates(dim));
    Header(out, kCompound, dim);
    // A ring without segments still has its start, which is written as a line string of one
    // position. AppendCurve reads that back as a start without a segment.
    if (ring.segments.empty()) {
        PutU32(out, 1);
        Header(out, kLine, dim);
        PutPositions(out, ring.start, dim);
        return;
    }
    PutU32(out, uint32_t(ring.segments.size()));
    // A VGF segment leaves out its first position, while a WKB member repeats the end of the one
    // before. last carries that end along: start A with segments (B) and (C D) is written as A B
    // and B C D.
    std::vector<double> last = ring.start;
    for (auto const& s : ring.segments) {
        std::vector<double> pts = last;
        pts.insert(pts.end(), s.ords.begin(), s.ords.end());
        Header(out, s.type == VgfSegmentType_CircularArc ? kCircular : kLine, dim);
        PutPositions(out, pts, dim);
        // A segment without a full position leaves the end where it was.
        if (s.ords.size() >= n)
            last.assign(s.ords.end() - std::ptrdiff_t(n), s.ords.end());
    }
}

// ---- reading ----

class Reader final : public vgf::ByteCursor {
public:
    Reader(uint8_t const* data, size_t length) : ByteCursor(data, length) {}

private:
    // ByteCursor reports its faults through Raise. Here that becomes an exception for the caller,
    // while StraightReader turns the same fault into a change of path.
    [[noreturn]] void Raise(Fault fault) const override { Invalid(FaultText(fault)); }
};

// The decoded start of one geometry: base is the type code without z and m, dim holds z in bit 0
// and m in bit 1. Members bring a head of their own, so byte order can change within one stream.
struct Head {
    bool little;
    uint32_t base;
    int dim;
};

// Takes both spellings of z and m, the high flag bits and the ISO thousands: 0x80000001 and 1001
// both give base 1 and dim 1.
Head ReadHead(Reader& r)
{
    uint8_t const order = r.Byte();
    if (order > 1)
        Invalid(L"Bad byte order.");
    Head h{order == 1, 0, 0};
    uint32_t t = r.U32(h.little);
    if (t & 0x80000000u)
        h.dim |= 1;
    if (t & 0x40000000u)
        h.dim |= 2;
    t &= 0x0FFFFFFFu;
    if (t >= 3000 && t < 4000) {
        h.dim |= 3;
        t -= 3000;
    } else if (t >= 2000 && t < 3000) {
        h.dim |= 2;
        t -= 2000;
    } else if (t >= 1000 && t < 2000) {
        h.dim |= 1;
        t -= 1000;
    }
    h.base = t;
    return h;
}

void Positions(Reader& r, Head const& h, std::vector<double>& out)
{
    size_t const n = size_t(vgf::Ordinates(h.dim));
    size_t const count = r.UnsignedCount(h.little, 8 * n);
    r.Doubles(count * n, out, h.little);
}

// A curve member (line string, circular string or compound curve) appended to
// a ring; the first member sets the start.
void AppendCurve(Reader& r, Head const& h, vgf::CurveRing& ring, bool& started, int& dim, int depth)
{
    if (depth > kMaxDepth)
        Invalid(L"Nested too deeply.");
    // The positions are stored with the dimensionality of the geometry that
    // holds the curve.
    if (h.dim != dim)
        Invalid(L"A curve member with another dimensionality than its curve.");
    if (h.base == kCompound) {
        // 9 bytes is the least a member takes: order mark, type code and count.
        size_t const members = r.UnsignedCount(h.little, 9);
        for (size_t i = 0; i < members; ++i) {
            Head const mh = ReadHead(r);
            // Tested before the recursion, so a compound curve inside another is refused and this
            // recursion goes one level down.
            if (mh.base != kLine && mh.base != kCircular)
                Invalid(L"A compound curve holds a member that is no line or arc.");
            AppendCurve(r, mh, ring, started, dim, depth + 1);
        }
        return;
    }
    if (h.base != kLine && h.base != kCircular)
        Invalid(L"A curve of an unexpected type.");

    size_t const n = size_t(vgf::Ordinates(h.dim));
    std::vector<double> pts;
    Positions(r, h, pts);
    size_t const count = pts.size() / n;
    // An empty member adds nothing and leaves started alone, so the next member can still set the
    // start.
    if (count == 0)
        return;
    size_t from = 0;
    // The first position is skipped in both cases: it has either just become the start or stands
    // for the end already stored. Line strings A B and B C give start A and the segments (B) and
    // (C).
    if (!started) {
        ring.start.assign(pts.begin(), pts.begin() + std::ptrdiff_t(n));
        started = true;
        from = 1;
        if (count == 1)
            return;
    } else {
        from = 1; // repeats the previous end
        if (count == 1)
            return; // adds no position: no (empty) segment
    }
    if (h.base == kLine) {
        vgf::Segment s;
        s.type = VgfSegmentType_LineString;
        s.ords.assign(pts.begin() + std::ptrdiff_t(from * n), pts.end());
        ring.segments.push_back(std::move(s));
        return;
    }
    // An arc adds two positions, a middle and an end, to the one before it. Five positions are
    // therefore two arcs, taken at k = 1 and k = 3, while four leave a half arc and are refused.
    if ((count - 1) % 2 != 0)
        Invalid(L"A circular string with an even number of points.");
    for (size_t k = 1; k + 1 < count; k += 2) {
        vgf::Segment s;
        s.type = VgfSegmentType_CircularArc;
        s.ords.assign(pts.begin() + std::ptrdiff_t(k * n), pts.begin() + std::ptrdiff_t((k + 2) * n));
        ring.segments.push_back(std::move(s));
    }
}

vgf::Geometry CurveString(Reader& r, Head const& h, int depth)
{
    vgf::Geometry g;
    g.type = VexaGeometryType_CurveString;
    g.dim = h.dim;
    g.curves.emplace_back();
    bool started = false;
    int dim = h.dim;
    AppendCurve(r, h, g.curves.back(), started, dim, depth);
    // Without any position there is no start to store, so an empty curve string throws, whereas
    // CurvePolygon drops an empty ring.
    if (!started)
        Invalid(L"An empty curve.");
    return g;
}

vgf::Geometry CurvePolygon(Reader& r, Head const& h, int depth)
{
    vgf::Geometry g;
    g.type = VexaGeometryType_CurvePolygon;
    g.dim = h.dim;
    // A plain polygon can stand in a multi surface. Its rings become curve rings with one line
    // segment, so the member gets the type the collection expects: A B C A turns into start A and
    // segment (B C A).
    if (h.base == kPolygon) {
        size_t const rings = r.UnsignedCount(h.little, 4);
        for (size_t i = 0; i < rings; ++i) {
            std::vector<double> pts;
            Positions(r, h, pts);
            size_t const n = size_t(vgf::Ordinates(h.dim));
            // A ring without a position has no start and is left out.
            if (pts.size() < n)
                continue;
            vgf::CurveRing ring;
            ring.start.assign(pts.begin(), pts.begin() + std::ptrdiff_t(n));
            if (pts.size() > n) { // a ring of one position has no (empty) segment
                vgf::Segment s;
                s.type = VgfSegmentType_LineString;
                s.ords.assign(pts.begin() + std::ptrdiff_t(n), pts.end());
                ring.segments.push_back(std::move(s));
            }
            g.curves.push_back(std::move(ring));
        }
        return g;
    }
    size_t const rings = r.UnsignedCount(h.little, 9);
    for (size_t i = 0; i < rings; ++i) {
        Head const rh = ReadHead(r);
        // The ring is added first so that AppendCurve can fill it in place, and is taken back if
        // no position arrived.
        g.curves.emplace_back();
        bool started = false;
        int dim = h.dim;
        AppendCurve(r, rh, g.curves.back(), started, dim, depth + 1);
        if (!started)
            g.curves.pop_back();
    }
    return g;
}

// Reads what follows a head that the caller has already consumed: ReadWkb for the outermost
// geometry, the member loop below for the nested ones, with depth one higher.
vgf::Geometry ReadBody(Reader& r, Head const& h, int depth)
{
    if (depth > kMaxDepth)
        Invalid(L"Nested too deeply.");
    vgf::Geometry g;
    g.dim = h.dim;
    size_t const n = size_t(vgf::Ordinates(h.dim));
    switch (h.base) {
    case kPoint:
        g.type = VexaGeometryType_Point;
        g.rings.emplace_back();
        r.Doubles(n, g.rings.back(), h.little);
        return g;
    case kLine:
        g.type = VexaGeometryType_LineString;
        g.rings.emplace_back();
        Positions(r, h, g.rings.back());
        return g;
    case kPolygon: {
        g.type = VexaGeometryType_Polygon;
        size_t const rings = r.UnsignedCount(h.little, 4);
        for (size_t i = 0; i < rings; ++i) {
            g.rings.emplace_back();
            Positions(r, h, g.rings.back());
        }
        return g;
    }
    case kCircular:
    case kCompound: return CurveString(r, h, depth);
    case kCurvePolygon: return CurvePolygon(r, h, depth);
    case kMultiPoint:
    case kMultiLine:
    case kMultiPolygon:
    case kCollection:
    case kMultiCurve:
    case kMultiSurface: {
        // Indexed by the WKB code and giving the VGF type. The zeros belong to codes that the case
        // labels keep out.
        static int const vgfType[] = {0,
                                      0,
                                      0,
                                      0,
                                      VexaGeometryType_MultiPoint,
                                      VexaGeometryType_MultiLineString,
                                      VexaGeometryType_MultiPolygon,
                                      VexaGeometryType_MultiGeometry,
                                      0,
                                      0,
                                      0,
                                      VexaGeometryType_MultiCurveString,
                                      VexaGeometryType_MultiCurvePolygon};
        g.type = vgfType[h.base];
        size_t const count = r.UnsignedCount(h.little, 5);
        for (size_t i = 0; i < count; ++i) {
            Head const mh = ReadHead(r);
            vgf::Geometry member;
            // Members of these two kinds go to the curve readers even when they are plain lines or
            // polygons, so a line string in a multi curve becomes a curve string and passes the
            // type test below.
            if (h.base == kMultiCurve)
                member = CurveString(r, mh, depth + 1);
            else if (h.base == kMultiSurface)
                member = CurvePolygon(r, mh, depth + 1);
            else
                member = ReadBody(r, mh, depth + 1);
            // None as the expected type means that any member fits.
            int const expected = vgf::MemberType(g.type);
            if (expected != VexaGeometryType_None && member.type != expected)
                Invalid(L"A member of an unexpected type.");
            g.parts.push_back(std::move(member));
        }
        return g;
    }
    default: Invalid(L"Unsupported geometry type.");
    }
}

// ---- VGF straight to WKB ----

// What the straight conversion leaves to the decoding one: another type, or
// bytes that are no geometry (whose message the decoding one gives).
struct NotStraight {};

class StraightReader final : public vgf::ByteCursor {
public:
    StraightReader(uint8_t const* data, size_t length) : ByteCursor(data, length) {}

private:
    [[noreturn]] void Raise(Fault) const override { throw NotStraight(); }
};

// Put together byte by byte, because p need not be aligned for a double and the machine may use
// another byte order.
double LittleEndianDouble(uint8_t const* p)
{
    uint64_t bits = 0;
    for (int k = 0; k < 8; ++k)
        bits |= uint64_t(p[k]) << (8 * k);
    double v;
    std::memcpy(&v, &bits, 8);
    return v;
}

// count positions of n ordinates: the same little-endian doubles in both
// forms.
void CopyPositions(StraightReader& r, size_t n, size_t count, std::vector<uint8_t>& out, double box[4])
{
    size_t const bytes = count * n * 8;
    uint8_t const* p = r.Take(bytes);
    out.insert(out.end(), p, p + bytes);
    for (size_t i = 0; i < count; ++i) {
        // x and y come first in a position whatever its dimensionality; z and m are copied but do
        // not enter the box.
        double const x = LittleEndianDouble(p + i * n * 8), y = LittleEndianDouble(p + i * n * 8 + 8);
        // min and max return their first argument when a comparison with NaN fails, so a position
        // of NaN leaves the box as it was.
        box[0] = std::min(box[0], x);
        box[1] = std::min(box[1], y);
        box[2] = std::max(box[2], x);
        box[3] = std::max(box[3], y);
    }
}

// A point, line string or polygon of the type wanted (any of them and their
// multi types at the top) as AppendWkb writes its decoded form (these types
// have the same numbers in both forms); its dimensionality.
int Straight(StraightReader& r, std::vector<uint8_t>& out, double box[4], int wanted)
{
    int const type = r.I32();
    // Members have to be of the one type their multi type holds, which also keeps a multi type
    // from nesting in another.
    if (wanted != VexaGeometryType_None && type != wanted)
        throw NotStraight();
    if (wanted == VexaGeometryType_None &&
        (type == VexaGeometryType_MultiPoint || type == VexaGeometryType_MultiLineString ||
         type == VexaGeometryType_MultiPolygon)) {
        size_t const count = r.SignedCount(8);
        // VGF gives a multi type no dimensionality, so the header goes out with 0 and is patched
        // at head + 1, behind the order mark, once the first member is read: multi point 4 becomes
        // 1004 with z. The place is kept as an index because out may reallocate meanwhile.
        size_t const head = out.size();
        Header(out, uint32_t(type), 0);
        PutU32(out, uint32_t(count));
        for (size_t i = 0; i < count; ++i) {
            int const dim = Straight(r, out, box, vgf::MemberType(type));
            if (i == 0) {
                // The multi-geometry takes its first member's dimensionality.
                uint32_t const code = TypeCode(uint32_t(type), dim);
                for (int k = 0; k < 4; ++k)
                    out[head + 1 + size_t(k)] = uint8_t(code >> (8 * k));
            }
        }
        // The return value matters for members alone; the outermost call ignores it.
        return 0;
    }
    if (type != VexaGeometryType_Point && type != VexaGeometryType_LineString && type != VexaGeometryType_Polygon)
        throw NotStraight();
    int const dim = r.I32();
    if (dim < 0 || dim > 3)
        throw NotStraight();
    size_t const n = size_t(vgf::Ordinates(dim));
    Header(out, uint32_t(type), dim);
    // A point is one position without a count; a polygon, a count of rings.
    size_t const rings = type == VexaGeometryType_Polygon ? r.SignedCount(4) : 1;
    if (type == VexaGeometryType_Polygon)
        PutU32(out, uint32_t(rings));
    for (size_t i = 0; i < rings; ++i) {
        size_t const count = type == VexaGeometryType_Point ? 1 : r.SignedCount(8 * n);
        if (type != VexaGeometryType_Point)
            PutU32(out, uint32_t(count));
        CopyPositions(r, n, count, out, box);
    }
    return dim;
}

// VGF of the common types (points, line strings, polygons and their multi
// types) into WKB without decoding it into a tree; false for the others and
// for bytes that are no geometry.
bool StraightToWkb(uint8_t const* vgf, size_t length, std::vector<uint8_t>& out, double box[4])
{
    // When this returns false, out may hold part of a geometry and box may have changed, so the
    // caller must not use either.
    StraightReader r(vgf, length);
    try {
        Straight(r, out, box, VexaGeometryType_None);
        return true;
    } catch (NotStraight const&) {
        return false;
    }
}

// ---- WKB straight to VGF ----

void PutRaw(std::vector<uint8_t>& out, uint8_t const* p, size_t n)
{
    out.insert(out.end(), p, p + n);
}

// One geometry of little-endian WKB of the type wanted (0: a point, line
// string or polygon, or one of their multi types at the top) as ReadBody
// and vgf::Encode make it: the same header fields and counts, and the same
// little-endian doubles. Anything else (another byte order, type or flag,
// bytes that are no geometry) throws NotStraight.
void StraightToVgf(StraightReader& r, std::vector<uint8_t>& out, uint32_t wanted)
{
    // The doubles are copied as they stand, so big-endian input is left to the decoding path.
    if (r.Byte() != 1)
        throw NotStraight();
    uint32_t t = r.U32();
    // The flags ReadHead takes (z, m) and no other (an SRID's, for one).
    if (t & 0x30000000u)
        throw NotStraight();
    int dim = 0;
    if (t & 0x80000000u)
        dim |= 1;
    if (t & 0x40000000u)
        dim |= 2;
    t &= 0x0FFFFFFFu;
    if (t >= 3000 && t < 4000) {
        dim |= 3;
        t -= 3000;
    } else if (t >= 2000 && t < 3000) {
        dim |= 2;
        t -= 2000;
    } else if (t >= 1000 && t < 2000) {
        dim |= 1;
        t -= 1000;
    }
    if (wanted != 0 && t != wanted)
        throw NotStraight();
    size_t const size = 8 * size_t(vgf::Ordinates(dim));
    auto positions = [&] {
        size_t const count = r.UnsignedCount(true, size);
        PutU32(out, uint32_t(count));
        PutRaw(out, r.Take(count * size), count * size);
    };
    switch (t) {
    case kPoint:
        // VGF has no order mark and keeps the dimensionality in a field of its own: WKB type 1001
        // becomes the two numbers 1 and 1.
        PutU32(out, kPoint);
        PutU32(out, uint32_t(dim));
        PutRaw(out, r.Take(size), size);
        return;
    case kLine:
        PutU32(out, kLine);
        PutU32(out, uint32_t(dim));
        positions();
        return;
    case kPolygon: {
        PutU32(out, kPolygon);
        PutU32(out, uint32_t(dim));
        size_t const rings = r.UnsignedCount(true, 4);
        PutU32(out, uint32_t(rings));
        for (size_t i = 0; i < rings; ++i)
            positions();
        return;
    }
    case kMultiPoint:
    case kMultiLine:
    case kMultiPolygon: {
        if (wanted != 0)
            throw NotStraight();
        PutU32(out, t); // the same numbers in both forms
        size_t const count = r.UnsignedCount(true, 5);
        PutU32(out, uint32_t(count));
        // t - 3 is the member type: 4 holds 1, 5 holds 2 and 6 holds 3.
        for (size_t i = 0; i < count; ++i)
            StraightToVgf(r, out, t - 3);
        return;
    }
    default: throw NotStraight();
    }
}

// Little-endian ISO WKB of the common types into VGF without decoding it
// into a tree (most stored geometries, read back at every query); false for
// the others, which the decoding path takes.
bool StraightToVgf(uint8_t const* wkb, size_t length, std::vector<uint8_t>& out)
{
    // These two are no bare WKB; ReadWkb knows how to unwrap them.
    if (IsGeoPackageBlob(wkb, length) || IsSpatiaLiteBlob(wkb, length))
        return false;
    StraightReader r(wkb, length);
    // VGF can be the longer form: a point with x and y grows from 21 to 24 bytes. The margin (here
    // 21 + 5 + 16 = 42) spares a reallocation in common cases.
    out.reserve(length + length / 4 + 16);
    try {
        StraightToVgf(r, out, 0);
        return true;
    } catch (NotStraight const&) {
        out.clear();
        return false;
    }
}

} // namespace

// Appends without clearing out, which the recursion over the parts depends on. When a type is
// refused, out keeps what was written before it.
void AppendWkb(vgf::Geometry const& g, std::vector<uint8_t>& out)
{
    if (vgf::IsMulti(g.type)) {
        // Indexed by the VGF type and giving the WKB code, the reverse of the table in ReadBody.
        static uint32_t const wkbType[] = {0,           0, 0, 0, kMultiPoint, kMultiLine,  kMultiPolygon,
                                           kCollection, 0, 0, 0, 0,           kMultiCurve, kMultiSurface};
        // The parts carry the dimensionality, so the first one speaks for the whole and an empty
        // collection gets 0. Straight follows the same rule.
        int const dim = g.parts.empty() ? 0 : g.parts[0].dim;
        Header(out, wkbType[g.type], dim);
        PutU32(out, uint32_t(g.parts.size()));
        for (auto const& part : g.parts)
            AppendWkb(part, out);
        return;
    }
    switch (g.type) {
    case VexaGeometryType_Point:
        Header(out, kPoint, g.dim);
        if (!g.rings.empty())
            PutDoubles(out, g.rings[0].data(), g.rings[0].size());
        return;
    case VexaGeometryType_LineString:
        Header(out, kLine, g.dim);
        PutPositions(out, g.rings.empty() ? std::vector<double>() : g.rings[0], g.dim);
        return;
    case VexaGeometryType_Polygon:
        Header(out, kPolygon, g.dim);
        PutU32(out, uint32_t(g.rings.size()));
        for (auto const& ring : g.rings)
            PutPositions(out, ring, g.dim);
        return;
    case VexaGeometryType_CurveString:
        if (g.curves.empty())
            Invalid(L"An empty curve string.");
        // A curve string is written as a compound curve even when a single arc would fit a
        // circular string.
        PutCompound(out, g.curves[0], g.dim);
        return;
    case VexaGeometryType_CurvePolygon:
        Header(out, kCurvePolygon, g.dim);
        PutU32(out, uint32_t(g.curves.size()));
        for (auto const& ring : g.curves)
            PutCompound(out, ring, g.dim);
        return;
    default: Invalid(L"Unsupported geometry type.");
    }
}

namespace {

// A bounded byte reader for the SpatiaLite blob (its own exception text).
struct Blob {
    uint8_t const* data;
    size_t length;
    size_t pos = 0;
    uint8_t const* Take(size_t n)
    {
        // pos never passes length, so the subtraction cannot wrap, whereas pos + n could for a
        // huge n.
        if (n > length - pos)
            throw VexaException::Create(L"Invalid SpatiaLite geometry: unexpected end of the data.");
        uint8_t const* at = data + pos;
        pos += n;
        return at;
    }
    uint32_t U32(bool little)
    {
        uint8_t const* p = Take(4);
        return little ? uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24
                      : uint32_t(p[3]) | uint32_t(p[2]) << 8 | uint32_t(p[1]) << 16 | uint32_t(p[0]) << 24;
    }
};

// Copies the body of a SpatiaLite geometry of the given class type into WKB
// (the same layout, but for the entity marks of collection items, which
// become WKB byte-order marks).
void SpatiaLiteBody(Blob& in, std::vector<uint8_t>& out, uint32_t type, bool little, int depth)
{
    if (depth > kMaxDepth)
        throw VexaException::Create(L"Invalid SpatiaLite geometry: nested too deeply.");
    // 2003 splits into dims 2 and base 3, a polygon with m.
    uint32_t const dims = type / 1000;
    uint32_t const base = type % 1000;
    if (dims > 3 || base < 1 || base > 7)
        throw VexaException::Create(
            (L"Unsupported SpatiaLite geometry class " + std::to_wstring(type) + L" (compressed geometry?).").c_str());
    // One position takes 16 bytes with x and y, 24 with z or m, and 32 with both.
    size_t const point = 8 * (2 + (dims == 1 || dims == 2 ? 1 : 0) + (dims == 3 ? 2 : 0));
    auto copy = [&](size_t n) {
        uint8_t const* p = in.Take(n);
        out.insert(out.end(), p, p + n);
    };
    auto count = [&](size_t itemSize) {
        // The position is noted before U32 moves on, so the count can be copied byte for byte.
        // Blob and WKB state the same byte order, and nothing needs swapping.
        uint8_t const* p = in.data + in.pos;
        uint32_t const n = in.U32(little);
        // Dividing what is left avoids a product that could overflow, and guarantees that the
        // count times the item size, as copied below, lies within the data.
        if (itemSize && n > (in.length - in.pos) / itemSize)
            throw VexaException::Create(L"Invalid SpatiaLite geometry: count beyond the end of the data.");
        out.insert(out.end(), p, p + 4);
        return n;
    };
    switch (base) {
    case 1: copy(point); return;
    case 2: copy(count(point) * point); return;
    case 3: {
        uint32_t const rings = count(4);
        for (uint32_t i = 0; i < rings; ++i)
            copy(count(point) * point);
        return;
    }
    default: {
        // An item takes at least 5 bytes, its entity mark and its class type.
        uint32_t const items = count(5);
        for (uint32_t i = 0; i < items; ++i) {
            if (*in.Take(1) != 0x69)
                throw VexaException::Create(L"Invalid SpatiaLite geometry: entity mark missing.");
            out.push_back(little ? 1 : 0);
            uint8_t const* p = in.data + in.pos;
            uint32_t const itemType = in.U32(little);
            out.insert(out.end(), p, p + 4);
            SpatiaLiteBody(in, out, itemType, little, depth + 1);
        }
        return;
    }
    }
}

} // namespace

bool IsSpatiaLiteBlob(uint8_t const* data, size_t length)
{
    // 44 bytes is the least: 39 up to and including the mark at index 38, 4 for the class type and
    // 1 end mark. The length is tested before the marks, so the indexes exist.
    return data && length >= 44 && data[0] == 0x00 && data[1] <= 1 && data[38] == 0x7C && data[length - 1] == 0xFE;
}

bool IsGeoPackageBlob(uint8_t const* data, size_t length)
{
    return data && length >= 8 && data[0] == 'G' && data[1] == 'P';
}

std::vector<uint8_t> SpatiaLiteToWkb(uint8_t const* data, size_t length)
{
    if (!IsSpatiaLiteBlob(data, length))
        throw VexaException::Create(L"Invalid SpatiaLite geometry: no SpatiaLite blob.");
    bool const little = data[1] == 1;
    // The length leaves out the end mark, and reading starts at 39, right behind the mark at 38.
    Blob in{data, length - 1, 39};
    std::vector<uint8_t> out;
    out.reserve(length);
    out.push_back(little ? 1 : 0);
    uint8_t const* p = in.data + in.pos;
    uint32_t const type = in.U32(little);
    out.insert(out.end(), p, p + 4);
    SpatiaLiteBody(in, out, type, little, 0);
    // The body has to end exactly at the end mark; a remainder means the counts and the data
    // disagree.
    if (in.pos != in.length)
        throw VexaException::Create(L"Invalid SpatiaLite geometry: bytes after the geometry.");
    return out;
}

vgf::Geometry ReadWkb(uint8_t const* data, size_t length)
{
    // Geometry as other writers store it in SQLite: a GeoPackage blob is a
    // header and WKB; a SpatiaLite blob is its own layout, turned into WKB.
    if (IsGeoPackageBlob(data, length)) {
        // Bits 1 to 3 of the flags select the envelope's size in bytes: flags 3 give index 1, so
        // the WKB starts at 8 + 32 = 40. Indexes 5 to 7 are refused before the table is read.
        static size_t const envelopes[8] = {0, 32, 48, 48, 64, 0, 0, 0};
        uint8_t const flags = data[3];
        if ((flags >> 1 & 7) > 4)
            throw VexaException::Create(L"Invalid GeoPackage geometry: unknown envelope.");
        size_t const header = 8 + envelopes[flags >> 1 & 7];
        // Equality is refused too, since then no byte is left for a geometry.
        if (header >= length)
            throw VexaException::Create(L"Invalid GeoPackage geometry: no geometry after the header.");
        data += header;
        length -= header;
    } else if (IsSpatiaLiteBlob(data, length)) {
        std::vector<uint8_t> const wkb = SpatiaLiteToWkb(data, length);
        return ReadWkb(wkb.data(), wkb.size());
    }
    Reader r(data, length);
    Head const h = ReadHead(r);
    return ReadBody(r, h, 0);
}

std::vector<uint8_t> VgfToIsoWkb(uint8_t const* vgf, size_t length, double box[4], bool* hasBox)
{
    std::vector<uint8_t> out;
    VgfToIsoWkb(vgf, length, box, hasBox, out);
    return out;
}

// Replaces the contents of out but keeps its capacity, so a caller that converts row after row can
// reuse one vector. box and hasBox may be null, and hasBox is written only together with box.
void VgfToIsoWkb(uint8_t const* vgf, size_t length, double box[4], bool* hasBox, std::vector<uint8_t>& out)
{
    out.clear();
    out.reserve(length + 16);
    double const big = std::numeric_limits<double>::max();
    // The box starts inverted, so the first position sets all four values. A geometry without
    // positions leaves box[0] above box[2], which is how the test below tells that there is no
    // box.
    double straightBox[4] = {big, big, -big, -big};
    if (StraightToWkb(vgf, length, out, straightBox)) {
        if (box) {
            std::copy(straightBox, straightBox + 4, box);
            if (hasBox)
                *hasBox = box[0] <= box[2];
        }
        return;
    }
    // Drops what the abandoned attempt has written. Decoding then starts from the first byte and
    // reports broken input with its own message.
    out.clear();
    vgf::Geometry const g = vgf::Decode(vgf, length);
    AppendWkb(g, out);
    if (box) {
        bool const has = vgf::Bounds(g, box);
        if (hasBox)
            *hasBox = has;
    }
}

std::vector<uint8_t> IsoWkbToVgf(uint8_t const* wkb, size_t length)
{
    std::vector<uint8_t> out;
    // A failed attempt leaves nothing behind, and the decoding path reads the input again from the
    // start, so errors come from ReadWkb and not from here.
    if (StraightToVgf(wkb, length, out))
        return out;
    return vgf::Encode(ReadWkb(wkb, length));
}

} // namespace vexadata
