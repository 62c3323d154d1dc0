/*
 * Extends LineBuffer with shape constructors, 2D/3D switching, flattened curves, bounding boxes
 * and conversion to and from VGF bytes and text. Points sit in one flat array of x, y, z triples,
 * and the bounds are kept separately, so code that writes the array directly has to refresh them.
 * Curves continue from the last stored point, so a contour must be started first. ToWKT, FromWKT
 * and toTzGeometry all pass through the VGF byte form rather than walking the points.
 */
#include "GeometryBuffer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Log.h"
#include "RS_BufferOutputStream.h"
#include "TzByteReader.h"
#include "TzGeometry.h"
#include "TzMimeType.h"
#include "TzVgfReaderWriter.h"
#include "VexaArrayHelper.h"
#include "VexaByteArray.h"
#include "VexaException.h"
#include "VexaExpression.h"
#include "VexaGeometryValue.h"

using tezora::LineBuffer;

namespace zyl {

namespace {

// Marks a bound that has not been set. It is compared exactly, so it must stay the same value that
// the bounds use for this.
constexpr double kNotKnown = std::numeric_limits<double>::max();

// Releases a reference of the data access layer's objects.
template <class T>
struct VexaRelease {
    // Owns one reference. Do not copy a guard: each copy would release the same reference again.
    T* p;
    ~VexaRelease()
    {
        if (p)
            p->Release();
    }
};

} // namespace

GeometryBuffer::GeometryBuffer(int capacity, VexaDimensionality dimensionality, bool ignoreZ)
    : LineBuffer(capacity, dimensionality, ignoreZ)
{
}

GeometryBuffer::GeometryBuffer(const LineBuffer& other) : LineBuffer(8, VexaDimensionality_XY, true)
{
    // The base is built with small placeholder settings first; the assignment then brings over the
    // state of the other buffer.
    LineBuffer::operator=(other);
}

GeometryBuffer::GeometryBuffer(const GeometryBuffer& other) : LineBuffer(8, VexaDimensionality_XY, true)
{
    LineBuffer::operator=(other);
}

// Builds the ring min/min, max/min, max/max, min/max. Pass a box with finite corners; the box
// GetBBox2d returns for unknown bounds is infinite.
GeometryBuffer::GeometryBuffer(const BBox<2, double>& box) : LineBuffer(5, VexaDimensionality_XY, true)
{
    SetGeometryType(VexaGeometryType_Polygon);
    LineBuffer::MoveTo(box.min.x, box.min.y, 0.0);
    LineBuffer::LineTo(box.max.x, box.min.y, 0.0);
    LineBuffer::LineTo(box.max.x, box.max.y, 0.0);
    LineBuffer::LineTo(box.min.x, box.max.y, 0.0);
    Close();
}

GeometryBuffer::GeometryBuffer(const Vec<3, double>& a, const Vec<3, double>& b, const Vec<3, double>& c)
    : LineBuffer(4, VexaDimensionality_Z, false)
{
    SetGeometryType(VexaGeometryType_Polygon);
    LineBuffer::MoveTo(a.x, a.y, a.z);
    LineBuffer::LineTo(b.x, b.y, b.z);
    LineBuffer::LineTo(c.x, c.y, c.z);
    Close();
}

GeometryBuffer& GeometryBuffer::operator=(const GeometryBuffer& other)
{
    LineBuffer::operator=(other);
    return *this;
}

GeometryBuffer::~GeometryBuffer() = default;

void GeometryBuffer::Reset(VexaDimensionality dimensionality, bool ignoreZ)
{
    LineBuffer::Reset(dimensionality, ignoreZ);
}

void GeometryBuffer::To2D()
{
    SetIgnoreZ(true);
    SetHasZ(false);
    SetDimensionality(VexaDimensionality_XY);
    // Zero rather than the unknown marker, so GetBBox3d reports a flat box at z = 0. The z values
    // in the point array are not written here.
    bounds().minz = 0.0;
    bounds().maxz = 0.0;
}

void GeometryBuffer::To3D(double z)
{
    SetIgnoreZ(false);
    SetHasZ(true);
    SetDimensionality(VexaDimensionality_Z);
    // The stride is 3 whatever the dimensionality, so the z of point 2 is at index 8. Earlier z
    // values are overwritten.
    for (int i = 0; i < point_count(); ++i)
        points()[3 * i + 2] = z;
    // Every point now has the same z, so the range is known without a scan. In an empty buffer x
    // and y stay unknown, and GetBBox3d still reports an empty box.
    bounds().minz = z;
    bounds().maxz = z;
}

Vec<3, double> GeometryBuffer::GetPoint(int i) const
{
    return Vec<3, double>(x_coord(i), y_coord(i), z_coord(i));
}

void GeometryBuffer::SetPoint(int i, const Vec<3, double>& p)
{
    // Unlike Translate, this does not call RecomputeBBox itself.
    set_point(i, p.x, p.y, p.z);
}

void GeometryBuffer::Translate(const Vec<3, double>& d)
{
    // In a 2D buffer d.z is ignored and the stored z values stay as they are.
    bool moveZ = Is3D();
    double* p = points();
    for (int i = 0; i < point_count(); ++i) {
        p[3 * i] += d.x;
        p[3 * i + 1] += d.y;
        if (moveZ)
            p[3 * i + 2] += d.z;
    }
    // The loop wrote through the raw pointer, which leaves the bounds at the old position until
    // they are recomputed.
    RecomputeBBox();
}

void GeometryBuffer::RecomputeBBox()
{
    // Starting from fresh bounds keeps the old extent from surviving when points have moved
    // inwards.
    bounds() = tezora::RS_Bounds();
    ComputeBounds(bounds());
}

BBox<2, double> GeometryBuffer::GetBBox2d() const
{
    const tezora::RS_Bounds& b = bounds();
    // With unknown bounds the result is an inverted box, min at +infinity and max at -infinity, so
    // merging it by min and max leaves the other box unchanged. Callers must expect it before
    // computing a width or centre.
    if (b.minx == kNotKnown || b.miny == kNotKnown) {
        double inf = std::numeric_limits<double>::infinity();
        return BBox<2, double>(Vec<2, double>(inf, inf), Vec<2, double>(-inf, -inf));
    }
    return BBox<2, double>(Vec<2, double>(std::min(b.minx, b.maxx), std::min(b.miny, b.maxy)),
                           Vec<2, double>(std::max(b.minx, b.maxx), std::max(b.miny, b.maxy)));
}

BBox<3, double> GeometryBuffer::GetBBox3d() const
{
    const tezora::RS_Bounds& b = bounds();
    if (b.minx == kNotKnown || b.miny == kNotKnown) {
        double inf = std::numeric_limits<double>::infinity();
        return BBox<3, double>(Vec<3, double>(inf, inf, inf), Vec<3, double>(-inf, -inf, -inf));
    }
    // Known x and y with unknown z give a flat box: x 1..4 and y 2..6 become (1, 2, 0) to (4, 6,
    // 0).
    double z0 = 0.0, z1 = 0.0;
    if (b.minz != kNotKnown) {
        z0 = std::min(b.minz, b.maxz);
        z1 = std::max(b.minz, b.maxz);
    }
    return BBox<3, double>(Vec<3, double>(std::min(b.minx, b.maxx), std::min(b.miny, b.maxy), z0),
                           Vec<3, double>(std::max(b.minx, b.maxx), std::max(b.miny, b.maxy), z1));
}

void GeometryBuffer::AddPoint(bool newContour, double x, double y, double z)
{
    if (newContour)
        LineBuffer::MoveTo(x, y, z);
    else
        LineBuffer::LineTo(x, y, z);
}

// Forward differencing with step 0.01; the running measure is the larger
// coordinate change of the next step in x and y.
void GeometryBuffer::QuadTo3D(double cx, double cy, double cz, double ex, double ey, double ez, double tolerance)
{
    // The curve starts at the last stored point, so the buffer must not be empty; otherwise the
    // index would be -1.
    int last = point_count() - 1;
    double px = x_coord(last), py = y_coord(last), pz = z_coord(last);
    // With A = p - 2c + e, the curve is p + 2t(c - p) + t²A. For a step of 0.01 the first
    // difference is 0.02(c - p) + 0.0001A and the constant second difference is 0.0002A, hence the
    // doubling below. For p = 0, c = 0, e = 100 the steps are 0.01, 0.03, 0.05, giving 0.01, 0.04,
    // 0.09, which is 100t².
    double ddx = (px - 2 * cx + ex) * 0.0001, ddy = (py - 2 * cy + ey) * 0.0001, ddz = (pz - 2 * cz + ez) * 0.0001;
    double dx = (cx - px) * 2 * 0.01 + ddx, dy = (cy - py) * 2 * 0.01 + ddy, dz = (cz - pz) * 2 * 0.01 + ddz;
    ddx *= 2;
    ddy *= 2;
    ddz *= 2;
    double r = 0.0;
    for (int i = 0; i < 99; ++i) {
        double nx = dx + ddx, ny = dy + ddy, nz = dz + ddz;
        // z does not count towards the tolerance; a stretch that changes only in z adds no
        // intermediate points when the tolerance is positive.
        r += std::max(std::fabs(nx), std::fabs(ny));
        px += dx;
        py += dy;
        pz += dz;
        if (r >= tolerance) {
            LineBuffer::LineTo(px, py, pz);
            r = 0.0;
        }
        dx = nx;
        dy = ny;
        dz = nz;
    }
    // The loop stops at t = 0.99. Adding the given end point itself closes the last step and keeps
    // rounding drift out of the joint with the next segment.
    LineBuffer::LineTo(ex, ey, ez);
}

// The same scheme as QuadTo3D without z; added points get z = 0. A straight run from x = 0 over 50
// to 100 moves 1 per step, so tolerance 10 adds points at 10, 20 up to 90 and then the end. A
// tolerance of zero or less keeps every step, 100 points in all.
void GeometryBuffer::QuadTo(double cx, double cy, double ex, double ey, double tolerance)
{
    int last = point_count() - 1;
    double px = x_coord(last), py = y_coord(last);
    double ddx = (px - 2 * cx + ex) * 0.0001, ddy = (py - 2 * cy + ey) * 0.0001;
    double dx = (cx - px) * 2 * 0.01 + ddx, dy = (cy - py) * 2 * 0.01 + ddy;
    ddx *= 2;
    ddy *= 2;
    double r = 0.0;
    for (int i = 0; i < 99; ++i) {
        double nx = dx + ddx, ny = dy + ddy;
        r += std::max(std::fabs(nx), std::fabs(ny));
        px += dx;
        py += dy;
        if (r >= tolerance) {
            LineBuffer::LineTo(px, py, 0.0);
            r = 0.0;
        }
        dx = nx;
        dy = ny;
    }
    LineBuffer::LineTo(ex, ey, 0.0);
}

void GeometryBuffer::QuadTo(const Vec<3, double>& control, const Vec<3, double>& end, double tolerance)
{
    // The z of both points is dropped; QuadTo3D is the variant that keeps it.
    QuadTo(control.x, control.y, end.x, end.y, tolerance);
}

void GeometryBuffer::CubicTo(double c1x, double c1y, double c2x, double c2y, double ex, double ey, double tolerance)
{
    int last = point_count() - 1;
    double px = x_coord(last), py = y_coord(last);
    // a and k are the quadratic and cubic terms: the curve is p + 3t(c1 - p) + 3t²a + t³k. At step
    // 0.01 this yields the three differences below, of which only the third is constant. For p =
    // c1 = c2 = 0 and e = 100 the steps are 0.0001, 0.0007, 0.0019, adding up to 0.0027 at t =
    // 0.03, which is 100t³.
    double ax = px - 2 * c1x + c2x, ay = py - 2 * c1y + c2y;
    double kx = (c1x - c2x) * 3 - px + ex, ky = (c1y - c2y) * 3 - py + ey;
    double d1x = (c1x - px) * 0.03 + kx * 1e-6 + ax * 0.0003, d1y = (c1y - py) * 0.03 + ky * 1e-6 + ay * 0.0003;
    double d2x = ax * 0.0006 + kx * 6e-6, d2y = ay * 0.0006 + ky * 6e-6;
    double d3x = kx * 6e-6, d3y = ky * 6e-6;
    double r = 0.0;
    for (int i = 0; i < 99; ++i) {
        double nx = d1x + d2x, ny = d1y + d2y;
        r += std::max(std::fabs(nx), std::fabs(ny));
        px += d1x;
        py += d1y;
        if (r >= tolerance) {
            LineBuffer::LineTo(px, py, 0.0);
            r = 0.0;
        }
        d1x = nx;
        d1y = ny;
        // The second difference advances only after it was used for the next first difference;
        // swapping the two would shift the curve.
        d2x += d3x;
        d2y += d3y;
    }
    LineBuffer::LineTo(ex, ey, 0.0);
}

void GeometryBuffer::CubicTo(const Vec<3, double>& c1, const Vec<3, double>& c2, const Vec<3, double>& end,
                             double tolerance)
{
    CubicTo(c1.x, c1.y, c2.x, c2.y, end.x, end.y, tolerance);
}

bool GeometryBuffer::LoadFromVgf(const unsigned char* data, unsigned long long length)
{
    // The base takes an int length, so a length above the int maximum would change value in the
    // cast. It is refused and the buffer reset, keeping its dimensionality settings.
    if (length > static_cast<unsigned long long>(std::numeric_limits<int>::max())) {
        LineBuffer::Reset(dimensionality(), ignoreZ());
        return false;
    }
    return LineBuffer::LoadFromVgf(data, static_cast<int>(length));
}

bool GeometryBuffer::LoadCollectionFromVgf(const unsigned char* data, unsigned long long length, int& leftOut)
{
    // Set first, so that a refused length also leaves a defined value.
    leftOut = 0;
    if (length > static_cast<unsigned long long>(std::numeric_limits<int>::max())) {
        LineBuffer::Reset(dimensionality(), ignoreZ());
        return false;
    }
    return LineBuffer::LoadCollectionFromVgf(data, static_cast<int>(length), leftOut);
}

void GeometryBuffer::ToVgf(tezora::RS_OutputStream* os) const
{
    LineBuffer::ToVgf(os);
}

tezora::Ptr<tezora::TzGeometry> GeometryBuffer::toTzGeometry() const
{
    // Declared before the reader, so the bytes handed to the reader outlive it.
    tezora::RS_BufferOutputStream os(32);
    LineBuffer::ToVgf(&os);
    tezora::Ptr<tezora::TzByteReader> reader(
        tezora::TzByteReader::Create(os.data(), os.length(), tezora::TzMimeType::Vgf));
    if (!reader)
        return tezora::Ptr<tezora::TzGeometry>();
    tezora::Ptr<tezora::TzVgfReaderWriter> rw(new tezora::TzVgfReaderWriter());
    return tezora::Ptr<tezora::TzGeometry>(rw->Read(reader.p()));
}

std::wstring GeometryBuffer::ToWKT() const
{
    tezora::RS_BufferOutputStream os(32);
    LineBuffer::ToVgf(&os);
    try {
        VexaRelease<VexaByteArray> bytes{VexaArrayHelper::Allocate(static_cast<int>(os.length()))};
        VexaArrayHelper::Append(bytes.p, static_cast<int>(os.length()), os.data());
        VexaRelease<VexaGeometryValue> value{VexaGeometryValue::Create(bytes.p)};
        // The returned string is built before the guards release the value and the bytes.
        return value.p->ToString();
    } catch (VexaException* e) {
        // An empty buffer has no VGF form and hence no text.
        ZYL_LOG_WARN(L"Geometry has no text form: " << e->GetExceptionMessage());
        // Exceptions arrive as counted pointers, so the handler must release them, and only after
        // the message has been read.
        e->Release();
        return std::wstring();
    }
}

std::shared_ptr<GeometryBuffer> GeometryBuffer::FromWKT(const std::wstring& text)
{
    try {
        VexaRelease<VexaExpression> expr{VexaExpression::Parse(text.c_str())};
        // Borrowed from expr, which holds the only reference to release; a second guard here would
        // release it twice. Text that parses to something other than a geometry gives null without
        // a log.
        auto* value = dynamic_cast<VexaGeometryValue*>(expr.p);
        if (!value)
            return nullptr;
        auto buffer = std::make_shared<GeometryBuffer>(8, VexaDimensionality_Z, false);
        VexaRelease<VexaByteArray> bytes{value->GetGeometry()};
        // Missing or zero-length bytes are not an error: the result is then an empty buffer, not
        // null. Only bytes that fail to load give null.
        if (bytes.p && bytes.p->GetCount() > 0 && !buffer->LoadFromVgf(bytes.p->GetData(), bytes.p->GetCount())) {
            ZYL_LOG_WARN(L"Geometry text holds malformed geometry bytes: " << text.substr(0, 200));
            return nullptr;
        }
        return buffer;
    } catch (VexaException* e) {
        ZYL_LOG_WARN(e->GetExceptionMessage());
        e->Release();
        return nullptr;
    }
}

void GeometryBuffer::CopyLineBuffer(LineBuffer& target, const LineBuffer& source)
{
    // Appends to whatever the target already holds and flattens z to 0. The source must be a
    // different buffer, since its counts are read again while the target grows.
    for (int c = 0; c < source.cntr_count(); ++c) {
        int f = source.contour_start_point(c);
        target.MoveTo(source.x_coord(f), source.y_coord(f), 0.0);
        for (int i = f + 1; i < f + source.cntr_size(c); ++i)
            target.LineTo(source.x_coord(i), source.y_coord(i), 0.0);
    }
    target.SetGeometryType(source.geom_type());
}

void GeometryBuffer::CopyLineBuffer(LineBuffer& target, const LineBuffer& source, int geometry)
{
    // An index out of range leaves the target untouched, its geometry type included.
    if (geometry < 0 || geometry >= source.geom_count())
        return;
    // Contours are numbered across all geometries, so the sizes of the earlier ones are summed.
    // With sizes 2, 1, 3, geometry 2 starts at contour 3 and covers 3 to 5.
    int first = 0;
    for (int g = 0; g < geometry; ++g)
        first += source.geom_size(g);
    for (int c = first; c < first + source.geom_size(geometry); ++c) {
        int f = source.contour_start_point(c);
        target.MoveTo(source.x_coord(f), source.y_coord(f), 0.0);
        for (int i = f + 1; i < f + source.cntr_size(c); ++i)
            target.LineTo(source.x_coord(i), source.y_coord(i), 0.0);
    }
    target.SetGeometryType(source.geom_type());
}

} // namespace zyl
