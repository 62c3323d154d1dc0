/*
 * Walks VGF and WKB geometries in one forward pass to convert them, step over them or find their
 * bounding box. A Reader checks every read against the input's end, and a Writer either fills the
 * caller's buffer or, for a null buffer, just adds up the size, so the same code serves a sizing
 * call and the real one. Failures surface as VgfError; by then a conversion may already have
 * filled part of the buffer. The ISO WKB functions at the end hand the work to the data layer and
 * translate its exceptions.
 */
#include "Vgf.h"

#include "VgfError.h"
#include "VexaException.h"
#include "data/WkbCodec.h"
#include "VgfByteCursor.h"
#include "VgfFormat.h"

#include <algorithm>
#include <cfloat>
#include <cstdint>
#include <cstdio>
#include <cstring>

#if !defined(__BYTE_ORDER__) || __BYTE_ORDER__ != __ORDER_LITTLE_ENDIAN__
#error "VGF and WKB are copied in blocks: a little-endian host is assumed"
#endif

namespace vexa {

namespace {

char const kInvalidVgf[] = "Invalid VGF stream!";
char const kInvalidWkb[] = "Invalid WKB stream!";

// Nested collections deeper than this are refused rather than recursed into.
constexpr int kMaxDepth = 64;

// WKB has two ways to mark z: this top bit, or 1000 added to the type. A polygon with z is thus
// 0x80000003 or 1003. ReadWkbType accepts both, and VgfToWkb writes the bit.
constexpr uint32_t kWkbZFlag = 0x80000000u;

// Reads little-endian items; any read past the end, and any failed check,
// throws VgfError with the reader's message.
class Reader final : public vgf::ByteCursor {
public:
    // The error text is kept as a pointer, so it must outlive the reader; the callers here pass
    // string constants.
    Reader(unsigned char const* p, size_t length, char const* error) : ByteCursor(p, length), m_error(error) {}

    // A count that must not be negative.
    int32_t Count() { return static_cast<int32_t>(SignedCount(0)); }

private:
    [[noreturn]] void Raise(Fault) const override { throw VgfError(m_error); }

    char const* m_error;
};

// Writes into [p, end), or only counts when p is null.
class Writer {
public:
    // A capacity of -1 means counting without a limit. A real buffer with a negative capacity is
    // treated as having no room.
    Writer(unsigned char* p, int capacity) : m_p(p), m_capacity(p ? std::max(capacity, 0) : -1) {}

    int Size() const { return m_size; }

    // Appends n bytes and returns where they were put, or null when counting. VgfToWkb keeps that
    // address to patch a type word later.
    unsigned char* Put(void const* src, uint64_t n)
    {
        if (m_capacity >= 0 && static_cast<uint64_t>(m_capacity - m_size) < n)
            throw VgfError("Geometry output buffer too small");
        // Sizes are returned as int, so the total must stay within 2147483647, also when counting.
        // The sum is formed in 64 bits and cannot wrap before the test.
        if (m_size + n > 0x7FFFFFFF)
            throw VgfError("Geometry too large");
        unsigned char* at = m_p ? m_p + m_size : nullptr;
        if (m_p)
            std::memcpy(at, src, n);
        m_size += static_cast<int>(n);
        return at;
    }

    unsigned char* Int(uint32_t v) { return Put(&v, 4); }
    void Byte(unsigned char v) { Put(&v, 1); }

private:
    unsigned char* m_p;
    int m_capacity;
    int m_size = 0;
};

int OrdinatesPerPosition(int32_t dim)
{
    return vgf::Ordinates(dim);
}

int32_t ReadDim(Reader& r)
{
    int32_t dim = r.I32();
    // Of the four values, bit 1 stands for z and bit 2 for M, so 3 has both.
    if (dim < 0 || dim > 3)
        r.Fail();
    return dim;
}

// --- VGF skipping ---------------------------------------------------------

void SkipPositions(Reader& r, int32_t dim, uint64_t count)
{
    // The product needs 64 bits: a damaged stream may claim 200000000 positions of 24 bytes, which
    // is 4.8 billion and would wrap in 32 bits to a size that might pass the bounds check.
    r.Take(count * 8u * static_cast<uint64_t>(OrdinatesPerPosition(dim)));
}

void SkipSegments(Reader& r, int32_t dim)
{
    int32_t segments = r.Count();
    for (int32_t s = 0; s < segments; ++s) {
        int32_t type = r.I32();
        // An arc stores two positions, because its start is the position that came before it. A
        // line string segment stores a count and that many positions.
        if (type == VgfSegmentType_CircularArc)
            SkipPositions(r, dim, 2);
        else if (type == VgfSegmentType_LineString)
            SkipPositions(r, dim, static_cast<uint64_t>(r.Count()));
        else
            r.Fail();
    }
}

// Advances the reader past one geometry by reading the counts and jumping over the coordinates.
// Parts may be of any type here, unlike in BoxOf, which checks the members of the typed
// collections.
void Skip(Reader& r, int depth)
{
    if (depth > kMaxDepth)
        r.Fail();
    int32_t type = r.I32();
    if (vgf::IsMulti(type)) {
        int32_t parts = r.Count();
        // An inflated part count cannot keep this loop running, since each part must at least
        // yield a type and the read fails at the end of the stream.
        for (int32_t i = 0; i < parts; ++i)
            Skip(r, depth + 1);
        return;
    }
    switch (type) {
    case VexaGeometryType_Point: SkipPositions(r, ReadDim(r), 1); break;
    case VexaGeometryType_LineString: {
        int32_t dim = ReadDim(r);
        SkipPositions(r, dim, static_cast<uint64_t>(r.Count()));
        break;
    }
    case VexaGeometryType_Polygon: {
        int32_t dim = ReadDim(r);
        int32_t rings = r.Count();
        for (int32_t i = 0; i < rings; ++i)
            SkipPositions(r, dim, static_cast<uint64_t>(r.Count()));
        break;
    }
    case VexaGeometryType_CurveString: {
        int32_t dim = ReadDim(r);
        SkipPositions(r, dim, 1);
        SkipSegments(r, dim);
        break;
    }
    case VexaGeometryType_CurvePolygon: {
        int32_t dim = ReadDim(r);
        int32_t rings = r.Count();
        for (int32_t i = 0; i < rings; ++i) {
            SkipPositions(r, dim, 1);
            SkipSegments(r, dim);
        }
        break;
    }
    default:
        // Unknown types: the reader stays just after the type.
        break;
    }
}

// --- VGF boxes ------------------------------------------------------------

struct Box {
    // The limits start inverted, so the first widened position replaces them and a box without
    // positions can be told by min > max.
    double minX = DBL_MAX;
    double minY = DBL_MAX;
    double maxX = -DBL_MAX;
    double maxY = -DBL_MAX;

    bool IsEmpty() const { return minX > maxX || minY > maxY; }

    // Takes the position as it is, NaN included, while Widen leaves a limit unchanged when
    // compared with NaN. A single point with NaN ordinates therefore gives a NaN box, but the same
    // point inside a multipoint is passed over.
    void Set(double x, double y)
    {
        minX = maxX = x;
        minY = maxY = y;
    }

    void Widen(double x, double y)
    {
        minX = std::min(minX, x);
        minY = std::min(minY, y);
        maxX = std::max(maxX, x);
        maxY = std::max(maxY, y);
    }
};

void ReadXY(unsigned char const* pos, double& x, double& y)
{
    // memcpy is used because the doubles in the stream need not be aligned.
    std::memcpy(&x, pos, 8);
    std::memcpy(&y, pos + 8, 8);
}

// Widens over count positions; with start, the first one sets the box.
void WidenPositions(Reader& r, int32_t dim, uint64_t count, Box& box, bool start)
{
    // The stride spans all ordinates while just the first two are read, so z and M are stepped
    // over: with z, the positions lie 24 bytes apart.
    uint64_t stride = 8u * static_cast<uint64_t>(OrdinatesPerPosition(dim));
    unsigned char const* p = r.Take(count * stride);
    for (uint64_t i = 0; i < count; ++i, p += stride) {
        double x, y;
        ReadXY(p, x, y);
        if (start && i == 0)
            box.Set(x, y);
        else
            box.Widen(x, y);
    }
}

void WidenSegments(Reader& r, int32_t dim, Box& box)
{
    int32_t segments = r.Count();
    for (int32_t s = 0; s < segments; ++s) {
        int32_t type = r.I32();
        if (type == VgfSegmentType_CircularArc)
            WidenPositions(r, dim, 2, box, false);
        else if (type == VgfSegmentType_LineString)
            WidenPositions(r, dim, static_cast<uint64_t>(r.Count()), box, false);
        else
            r.Fail();
    }
}

// Widens over every position of a point, line string or polygon.
void WidenSimple(Reader& r, int32_t type, Box& box)
{
    int32_t dim = ReadDim(r);
    if (type == VexaGeometryType_Point) {
        WidenPositions(r, dim, 1, box, false);
    } else if (type == VexaGeometryType_LineString) {
        WidenPositions(r, dim, static_cast<uint64_t>(r.Count()), box, false);
    } else {
        int32_t rings = r.Count();
        for (int32_t i = 0; i < rings; ++i)
            WidenPositions(r, dim, static_cast<uint64_t>(r.Count()), box, false);
    }
}

void WidenCurve(Reader& r, int32_t type, Box& box)
{
    int32_t dim = ReadDim(r);
    // A curve string has no ring count in the stream, so none may be read for it; it is handled as
    // one ring. Its start position precedes the segments, and arcs count by their stored
    // positions.
    int32_t rings = type == VexaGeometryType_CurveString ? 1 : r.Count();
    for (int32_t i = 0; i < rings; ++i) {
        WidenPositions(r, dim, 1, box, false);
        WidenSegments(r, dim, box);
    }
}

// Computes the box of one geometry and leaves the reader behind it, which the multi-geometry case
// relies on to find the next part. An unknown type gives the empty box.
Box BoxOf(Reader& r, int depth)
{
    if (depth > kMaxDepth)
        r.Fail();
    Box box;
    int32_t type = r.I32();
    switch (type) {
    case VexaGeometryType_Point: WidenPositions(r, ReadDim(r), 1, box, true); break;
    case VexaGeometryType_LineString: {
        int32_t dim = ReadDim(r);
        WidenPositions(r, dim, static_cast<uint64_t>(r.Count()), box, true);
        break;
    }
    case VexaGeometryType_Polygon: {
        int32_t dim = ReadDim(r);
        int32_t rings = r.Count();
        for (int32_t i = 0; i < rings; ++i)
            WidenPositions(r, dim, static_cast<uint64_t>(r.Count()), box, rings == 1);
        break;
    }
    case VexaGeometryType_MultiPoint:
    case VexaGeometryType_MultiLineString:
    case VexaGeometryType_MultiPolygon: {
        int32_t parts = r.Count();
        for (int32_t i = 0; i < parts; ++i) {
            int32_t partType = r.I32();
            // Typed collections repeat the type in front of each part; a part of another kind
            // means a damaged stream.
            if (partType != vgf::MemberType(type))
                r.Fail();
            WidenSimple(r, partType, box);
        }
        break;
    }
    case VexaGeometryType_MultiGeometry: {
        int32_t parts = r.Count();
        for (int32_t i = 0; i < parts; ++i) {
            Box part = BoxOf(r, depth + 1);
            // A part without positions must not stretch the box to infinity.
            if (part.IsEmpty())
                continue;
            // Two opposite corners are enough to take in the whole part.
            box.Widen(part.minX, part.minY);
            box.Widen(part.maxX, part.maxY);
        }
        break;
    }
    case VexaGeometryType_CurveString:
    case VexaGeometryType_CurvePolygon: WidenCurve(r, type, box); break;
    case VexaGeometryType_MultiCurveString:
    case VexaGeometryType_MultiCurvePolygon: {
        int32_t parts = r.Count();
        for (int32_t i = 0; i < parts; ++i) {
            int32_t partType = r.I32();
            if (partType != vgf::MemberType(type))
                r.Fail();
            WidenCurve(r, partType, box);
        }
        break;
    }
    default: break;
    }
    return box;
}

// --- WKB to VGF -----------------------------------------------------------

// Reads a WKB byte order and type; returns the base type (1 to 6) and
// whether the geometry has z.
int32_t ReadWkbType(Reader& r, bool& hasZ)
{
    unsigned char order = r.Byte();
    if (order != 1) {
        if (order == 0)
            throw VgfError("Unsupported WKB: big-endian byte order");
        r.Fail();
    }
    uint32_t code = r.U32();
    hasZ = (code & kWkbZFlag) != 0;
    if (code & 0x40000000u)
        throw VgfError("Unsupported WKB: geometries with M ordinates are not converted");
    if (code & 0x20000000u)
        throw VgfError("Unsupported WKB: embedded SRID");
    // The flag must go before the division by 1000, as 0x80000000 is no multiple of 1000.
    // Afterwards 1003 splits into base 3 and iso 1, which means a polygon with z.
    code &= ~kWkbZFlag;
    uint32_t base = code % 1000;
    uint32_t iso = code / 1000;
    if (iso == 1)
        hasZ = true;
    else if (iso == 2 || iso == 3)
        throw VgfError("Unsupported WKB: geometries with M ordinates are not converted");
    else if (iso != 0)
        r.Fail();
    // Types above 6, such as the geometry collection 7, are refused, so the conversion needs no
    // recursion.
    if (base < 1 || base > 6) {
        char msg[80];
        std::snprintf(msg, sizeof msg, "Unsupported WKB geometry type %u", code);
        throw VgfError(msg);
    }
    return static_cast<int32_t>(base);
}

// Copies the coordinates of a point, line string or polygon: WKB and VGF lay
// them out alike (counts, then packed doubles), only the headers differ.
void CopyPartBody(Reader& r, Writer& w, int32_t type, uint64_t stride)
{
    if (type == VexaGeometryType_Point) {
        w.Put(r.Take(stride), stride);
        return;
    }
    if (type == VexaGeometryType_LineString) {
        int32_t n = r.Count();
        w.Int(static_cast<uint32_t>(n));
        w.Put(r.Take(stride * static_cast<uint64_t>(n)), stride * static_cast<uint64_t>(n));
        return;
    }
    int32_t rings = r.Count();
    w.Int(static_cast<uint32_t>(rings));
    for (int32_t i = 0; i < rings; ++i) {
        int32_t n = r.Count();
        w.Int(static_cast<uint32_t>(n));
        w.Put(r.Take(stride * static_cast<uint64_t>(n)), stride * static_cast<uint64_t>(n));
    }
}

void CopyWkbPart(Reader& r, Writer& w, int32_t type, bool hasZ)
{
    // VGF keeps the dimension in a word of its own after the type, where WKB has it inside the
    // type.
    w.Int(hasZ ? 1u : 0u);
    CopyPartBody(r, w, type, hasZ ? 24u : 16u);
}

// --- VGF to WKB -----------------------------------------------------------

int32_t ReadVgfDimForWkb(Reader& r)
{
    int32_t dim = ReadDim(r);
    // Bit 2 is M. Refusing it here leaves 16 and 24 as the two possible strides in CopyVgfPart.
    if (dim & 2)
        throw VgfError("VGF geometries with M ordinates have no WKB form");
    return dim;
}

// Copies the body of a point, line string or polygon after its dimension.
void CopyVgfPart(Reader& r, Writer& w, int32_t type, int32_t dim)
{
    CopyPartBody(r, w, type, (dim & VexaDimensionality_Z) ? 24u : 16u);
}

void OrFlag(unsigned char* typeAt, uint32_t flag)
{
    // The address is null while sizes are counted, and then there is nothing to patch.
    if (!typeAt)
        return;
    uint32_t v;
    // The type word follows a single byte-order byte and so may be unaligned, hence the copies.
    std::memcpy(&v, typeAt, 4);
    v |= flag;
    std::memcpy(typeAt, &v, 4);
}

} // namespace

// Returns the number of VGF bytes, with a null vgf just the size needed. A WKB point without z has
// 1 + 4 + 16 = 21 bytes and becomes 4 + 4 + 16 = 24. Types 1 to 6 keep their numbers.
int WkbToVgf(unsigned char const* wkb, int wkbLen, unsigned char* vgf, int capacity)
{
    if (!wkb || wkbLen <= 0)
        throw VgfError(kInvalidWkb);
    Reader r(wkb, static_cast<size_t>(wkbLen), kInvalidWkb);
    Writer w(vgf, capacity);
    bool hasZ = false;
    int32_t type = ReadWkbType(r, hasZ);
    if (vgf::IsMulti(type)) {
        w.Int(static_cast<uint32_t>(type));
        int32_t parts = r.Count();
        w.Int(static_cast<uint32_t>(parts));
        for (int32_t i = 0; i < parts; ++i) {
            bool partZ = false;
            // Every WKB part carries its own byte order and type. Its own z mark decides the
            // part's dimension; the one on the collection is not used, as VGF stores no dimension
            // there.
            int32_t partType = ReadWkbType(r, partZ);
            if (partType != vgf::MemberType(type))
                r.Fail();
            w.Int(static_cast<uint32_t>(partType));
            CopyWkbPart(r, w, partType, partZ);
        }
    } else {
        w.Int(static_cast<uint32_t>(type));
        CopyWkbPart(r, w, type, hasZ);
    }
    return w.Size();
}

int VgfToWkb(unsigned char const* vgf, int vgfLen, unsigned char* wkb, int capacity)
{
    if (!vgf || vgfLen <= 0)
        throw VgfError(kInvalidVgf);
    Reader r(vgf, static_cast<size_t>(vgfLen), kInvalidVgf);
    Writer w(wkb, capacity);
    int32_t type = r.I32();
    if (type < VexaGeometryType_Point || type > VexaGeometryType_MultiPolygon) {
        char msg[80];
        std::snprintf(msg, sizeof msg, "VGF geometry type %d has no WKB form", type);
        throw VgfError(msg);
    }
    // Byte order 1 means little-endian, which matches the host order in which the Writer copies
    // integers and doubles.
    w.Byte(1);
    unsigned char* typeAt = w.Int(static_cast<uint32_t>(type));
    if (vgf::IsMulti(type)) {
        int32_t parts = r.Count();
        w.Int(static_cast<uint32_t>(parts));
        for (int32_t i = 0; i < parts; ++i) {
            int32_t partType = r.I32();
            if (partType != vgf::MemberType(type))
                r.Fail();
            w.Byte(1);
            unsigned char* partTypeAt = w.Int(static_cast<uint32_t>(partType));
            int32_t dim = ReadVgfDimForWkb(r);
            if (dim & VexaDimensionality_Z) {
                OrFlag(partTypeAt, kWkbZFlag);
                // The collection's type was written before any part's dimension was known, so it
                // is patched afterwards. One part with z is enough to turn a multipoint's 4 into
                // 0x80000004.
                OrFlag(typeAt, kWkbZFlag);
            }
            CopyVgfPart(r, w, partType, dim);
        }
    } else {
        int32_t dim = ReadVgfDimForWkb(r);
        if (dim & VexaDimensionality_Z)
            OrFlag(typeAt, kWkbZFlag);
        CopyVgfPart(r, w, type, dim);
    }
    return w.Size();
}

// Moves pos to the byte after the geometry, so repeated calls walk through geometries stored back
// to back. On a throw pos keeps its old value; pos equal to end throws as well.
void VgfSkip(unsigned char const*& pos, unsigned char const* end)
{
    if (!pos || end < pos)
        throw VgfError(kInvalidVgf);
    Reader r(pos, static_cast<size_t>(end - pos), kInvalidVgf);
    Skip(r, 0);
    pos = r.Here();
}

// Fills box with min x, min y, max x and max y. Without any position the result is DBL_MAX twice,
// then -DBL_MAX twice, which callers can recognise by min > max.
void VgfBBox(unsigned char const* vgf, int len, double* box)
{
    if (!vgf || len < 0)
        throw VgfError(kInvalidVgf);
    Reader r(vgf, static_cast<size_t>(len), kInvalidVgf);
    Box b = BoxOf(r, 0);
    box[0] = b.minX;
    box[1] = b.minY;
    box[2] = b.maxX;
    box[3] = b.maxY;
}

std::vector<unsigned char> VgfToIsoWkb(unsigned char const* vgf, size_t vgfLen)
{
    try {
        double box[4];
        bool hasBox = false;
        // The qualified name matters: the function in this namespace is called the same. The box
        // that the data layer also delivers is dropped.
        return vexadata::VgfToIsoWkb(vgf, vgfLen, box, &hasBox);
    } catch (VexaException* e) {
        // The message is copied before Release, after which the exception object may be gone. The
        // exception arrives as a pointer, so this handler has to release it.
        std::wstring const message = e->GetExceptionMessage();
        e->Release();
        throw VgfError(std::string(message.begin(), message.end()));
    }
}

std::vector<unsigned char> IsoWkbToVgf(unsigned char const* wkb, size_t wkbLen)
{
    try {
        return vexadata::IsoWkbToVgf(wkb, wkbLen);
    } catch (VexaException* e) {
        std::wstring const message = e->GetExceptionMessage();
        e->Release();
        throw VgfError(std::string(message.begin(), message.end()));
    }
}

} // namespace vexa
