/*
 * Converts between GeoJSON script objects and a contour buffer, and offers measuring, editing and
 * derived geometries on that buffer. Input passes through ReadGeoJSON and GeoJsonReader, output
 * through ToGeoJSON with Position, Contour and Shape. To2d, To3d and the Translate calls change
 * the shared buffer in place, so other holders of it see the change. Buffer2d, Generalize,
 * Tessellate and Reproject fill a separate buffer and return a new object, or report through
 * FailCall or RunOrFailCall and return null.
 */
#include "JsVexaGeometry.h"

#include "ScriptErrors.h"

#include "GeometryBuffer.h"
#include "Log.h"
#include "SRSTransform.h"

#include <QScriptContext>
#include <QScriptEngine>

#include <algorithm>
#include <cmath>
#include <limits>

namespace vlmr {
namespace js {
namespace {

// These numbers are what goes into and comes out of the buffer's geometry type, and GetType casts
// the same number to the script enum, so the values must stay in step with both.
enum GeometryTypeCode {
    Point = 1,
    LineString = 2,
    Polygon = 3,
    MultiPoint = 4,
    MultiLineString = 5,
    MultiPolygon = 6,
    CurveString = 10,
    CurvePolygon = 11,
    MultiCurveString = 12,
    MultiCurvePolygon = 13
};

// The buffer's dimension decides for all points: two numbers in a 2D buffer, three in a 3D one.
QScriptValue Position(QScriptEngine* engine, const zyl::GeometryBuffer& b, int i)
{
    const bool is3d = b.Is3D();
    QScriptValue p = engine->newArray(is3d ? 3 : 2);
    p.setProperty(0, b.x_coord(i));
    p.setProperty(1, b.y_coord(i));
    if (is3d)
        p.setProperty(2, b.z_coord(i));
    return p;
}

// Exact comparison without a tolerance; z takes part only in a 3D buffer.
bool SamePoint(const zyl::GeometryBuffer& b, int i, int j)
{
    return b.x_coord(i) == b.x_coord(j) && b.y_coord(i) == b.y_coord(j) && (!b.Is3D() || b.z_coord(i) == b.z_coord(j));
}

QScriptValue Contour(QScriptEngine* engine, const zyl::GeometryBuffer& b, int c, bool closeRing)
{
    const int first = b.contour_start_point(c);
    const int count = b.cntr_size(c);
    // Only a ring that is still open gets its first point again: three distinct corners give four
    // positions, while a ring already ending on its start stays as it is. The count test keeps an
    // empty contour from being compared at index first - 1.
    const bool addFirst = closeRing && count > 0 && !SamePoint(b, first, first + count - 1);
    QScriptValue line = engine->newArray(count + (addFirst ? 1 : 0));
    for (int k = 0; k < count; ++k)
        line.setProperty(k, Position(engine, b, first + k));
    if (addFirst)
        line.setProperty(count, Position(engine, b, first));
    return line;
}

// One entry: the single type with that entry; more: the multi type.
QScriptValue Shape(QScriptEngine* engine, const QString& single, const QString& multi, const QScriptValue& parts,
                   int count)
{
    QScriptValue out = engine->newObject();
    out.setProperty(QStringLiteral("type"), count == 1 ? single : multi);
    // The count decides, not the stored type: a MultiPolygon with one part is written as a Polygon
    // and so reads back as one.
    out.setProperty(QStringLiteral("coordinates"), count == 1 ? parts.property(0) : parts);
    return out;
}

// Appends script positions to the buffer it refers to. It also keeps the length of the longest
// position met, from which ReadGeoJSON decides whether the result stays 3D.
struct GeoJsonReader {
    zyl::GeometryBuffer& b;
    int longest = 0;

    void position(const QScriptValue& p, bool move)
    {
        const int length = p.property(QStringLiteral("length")).toInt32();
        if (length > longest)
            longest = length;
        auto coordinate = [&](int k) {
            const QScriptValue v = p.property(k);
            // A missing entry becomes NaN rather than 0, so an absent height is not mistaken for
            // height zero.
            return v.isValid() && !v.isUndefined() ? v.toNumber() : std::numeric_limits<double>::quiet_NaN();
        };
        if (move)
            b.MoveTo(coordinate(0), coordinate(1), coordinate(2));
        else
            b.LineTo(coordinate(0), coordinate(1), coordinate(2));
    }
    void line(const QScriptValue& positions)
    {
        const int n = positions.property(QStringLiteral("length")).toInt32();
        // The first position starts a new contour and the others extend it; without the move, the
        // points would be joined to the contour before.
        for (int i = 0; i < n; ++i)
            position(positions.property(i), i == 0);
    }
    void polygon(const QScriptValue& rings)
    {
        const int n = rings.property(QStringLiteral("length")).toInt32();
        for (int i = 0; i < n; ++i) {
            const QScriptValue ring = rings.property(i);
            // An empty ring adds no contour, so the closing step below would look at the ring
            // before it.
            if (ring.property(QStringLiteral("length")).toInt32() == 0)
                continue;
            line(ring);
            // Missing z entries read as NaN: two of them count as equal, so
            // a ring closed in x and y is not closed a second time.
            const int c = b.cntr_count() - 1;
            if (c < 0 || b.cntr_size(c) < 2)
                continue;
            const int f = b.contour_start_point(c), l = b.contour_end_point(c);
            auto same = [](double p, double q) { return p == q || (std::isnan(p) && std::isnan(q)); };
            // Repeats the first point when the ring is open: (0,0), (4,0), (4,3) is stored with a
            // fourth point (0,0).
            if (!(b.x_coord(f) == b.x_coord(l) && b.y_coord(f) == b.y_coord(l) && same(b.z_coord(f), b.z_coord(l))))
                b.LineTo(b.x_coord(f), b.y_coord(f), b.z_coord(f));
        }
    }
};

} // namespace

VexaGeometry::VexaGeometry() : m_buffer(std::make_shared<zyl::GeometryBuffer>()) {}

VexaGeometry::VexaGeometry(std::shared_ptr<zyl::GeometryBuffer> buffer)
    : m_buffer(buffer ? std::move(buffer) : std::make_shared<zyl::GeometryBuffer>())
{
}

VexaGeometry::~VexaGeometry() = default;

QScriptValue VexaGeometry::ScriptCtor(QScriptContext* context, QScriptEngine* engine)
{
    auto buffer = std::make_shared<zyl::GeometryBuffer>();
    // With no argument, or with more than one, the geometry stays empty.
    if (context->argumentCount() == 1) {
        const QScriptValue arg = context->argument(0);
        // An argument that is no QObject leaves this null; the casts below then all fail and it is
        // read as GeoJSON.
        QObject* object = arg.isQObject() ? arg.toQObject() : nullptr;
        if (auto* v2 = qobject_cast<Vec2d*>(object)) {
            buffer = std::make_shared<zyl::GeometryBuffer>(8, VexaDimensionality_XY, true);
            buffer->SetGeometryType(Point);
            buffer->MoveTo(v2->value());
        } else if (auto* v3 = qobject_cast<Vec3d*>(object)) {
            buffer->SetGeometryType(Point);
            buffer->MoveTo(v3->value());
        } else if (auto* box = qobject_cast<BBox2d*>(object)) {
            buffer = std::make_shared<zyl::GeometryBuffer>(box->value());
        } else {
            buffer = ReadGeoJSON(arg);
        }
        buffer->RecomputeBBox();
    }
    return NewScriptObject(engine, new VexaGeometry(buffer));
}

std::shared_ptr<zyl::GeometryBuffer> VexaGeometry::ReadGeoJSON(const QScriptValue& object)
{
    // Starts in 3D so that heights can be taken up while reading; whether any were given is known
    // only at the end.
    auto buffer = std::make_shared<zyl::GeometryBuffer>(8, VexaDimensionality_Z, false);
    const QScriptValue coordinates = object.property(QStringLiteral("coordinates"));
    // Also covers an argument that is no object at all, as it has no such property.
    if (!coordinates.isArray())
        return buffer;
    GeoJsonReader reader{*buffer};
    const QString type = object.property(QStringLiteral("type")).toString();
    const int n = coordinates.property(QStringLiteral("length")).toInt32();
    if (type == QLatin1String("Point")) {
        buffer->SetGeometryType(Point);
        reader.position(coordinates, true);
    } else if (type == QLatin1String("LineString")) {
        buffer->SetGeometryType(LineString);
        reader.line(coordinates);
    } else if (type == QLatin1String("Polygon")) {
        buffer->SetGeometryType(Polygon);
        reader.polygon(coordinates);
    } else if (type == QLatin1String("MultiPoint")) {
        buffer->SetGeometryType(MultiPoint);
        for (int i = 0; i < n; ++i) {
            // Opens a geometry for each part. ToGeoJSON and GetArea2d later divide points and
            // contours among parts by these counts.
            buffer->NewGeometry();
            reader.position(coordinates.property(i), true);
        }
    } else if (type == QLatin1String("MultiLineString")) {
        buffer->SetGeometryType(MultiLineString);
        for (int i = 0; i < n; ++i) {
            buffer->NewGeometry();
            reader.line(coordinates.property(i));
        }
    } else if (type == QLatin1String("MultiPolygon")) {
        buffer->SetGeometryType(MultiPolygon);
        for (int i = 0; i < n; ++i) {
            buffer->NewGeometry();
            reader.polygon(coordinates.property(i));
        }
    }
    // One position with three numbers keeps the whole buffer 3D: for [[0,0],[1,1,5]] the first
    // point has NaN as its z. An unknown type has read no position, so it ends as an empty 2D
    // buffer.
    if (reader.longest < 3)
        buffer->To2D();
    buffer->RecomputeBBox();
    return buffer;
}

Enums::GeometryType VexaGeometry::GetType() const
{
    return static_cast<Enums::GeometryType>(m_buffer->geom_type());
}

bool VexaGeometry::GetIsEmpty() const
{
    // Counts points, not parts.
    return m_buffer->point_count() == 0;
}

int VexaGeometry::GetGeometryCount() const
{
    return m_buffer->geom_count();
}

bool VexaGeometry::GetIs3d() const
{
    return m_buffer->Is3D();
}

BBox2d* VexaGeometry::GetBBox2d() const
{
    // Translating or changing the dimension does not refresh the stored box, so it is recomputed
    // on each read, even though this method is const.
    m_buffer->RecomputeBBox();
    return new BBox2d(m_buffer->GetBBox2d());
}

BBox3d* VexaGeometry::GetBBox3d() const
{
    m_buffer->RecomputeBBox();
    return new BBox3d(m_buffer->GetBBox3d());
}

double VexaGeometry::GetLength2d() const
{
    double sum = 0.0;
    // Adds up all contours, so a polygon's value includes the outlines of its holes.
    for (int c = 0; c < m_buffer->cntr_count(); ++c)
        sum += m_buffer->PolylineLength(c);
    return sum;
}

double VexaGeometry::GetArea2d() const
{
    // Each part's first ring less its holes, whichever way the rings turn:
    // shapefiles and the buffer engine turn outer rings clockwise, GeoJSON
    // counter-clockwise, and sources give holes either way.
    double sum = 0.0;
    // Runs on across the parts, since contours are numbered through the whole buffer and not per
    // part.
    int c = 0;
    for (int g = 0; g < m_buffer->geom_count(); ++g) {
        double part = 0.0;
        for (int k = 0; k < m_buffer->geom_size(g) && c < m_buffer->cntr_count(); ++k, ++c) {
            const double ring = std::fabs(m_buffer->PolygonSignedArea(c));
            part += k == 0 ? ring : -ring;
        }
        // A part with rings of 100 and 20 adds 80; one whose holes exceed its first ring adds 0
        // instead of reducing the other parts.
        sum += std::max(part, 0.0);
    }
    // Rings that no part counts (a buffer filled contour by contour).
    for (; c < m_buffer->cntr_count(); ++c)
        sum += std::fabs(m_buffer->PolygonSignedArea(c));
    return sum;
}

Vec2d* VexaGeometry::GetCentroid2d() const
{
    // Both start at 0, so the result is (0, 0) if the call writes nothing.
    double x = 0.0, y = 0.0;
    m_buffer->Centroid(tezora::GeomOperationType_Area, &x, &y, nullptr);
    return new Vec2d(zyl::Vec2d(x, y));
}

QScriptValue VexaGeometry::ToGeoJSON()
{
    QScriptEngine* e = engine();
    const zyl::GeometryBuffer& b = *m_buffer;
    // The arrays and objects below are made by the engine, so an object that belongs to none gives
    // null, as does a buffer without geometries.
    if (!e || b.geom_count() == 0)
        return QScriptValue(QScriptValue::NullValue);
    const int geometries = b.geom_count();
    switch (b.geom_type()) {
    case Point:
    case MultiPoint: {
        QScriptValue parts = e->newArray(geometries);
        // The index serves as part and point number at once, which relies on one point per part,
        // as ReadGeoJSON stores them.
        for (int g = 0; g < geometries && g < b.point_count(); ++g)
            parts.setProperty(g, Position(e, b, g));
        return Shape(e, QStringLiteral("Point"), QStringLiteral("MultiPoint"), parts, geometries);
    }
    case LineString:
    case MultiLineString:
    // Curves are written as line strings through their stored points; GeoJSON has no curve types.
    case CurveString:
    case MultiCurveString: {
        QScriptValue parts = e->newArray(geometries);
        for (int g = 0; g < geometries && g < b.cntr_count(); ++g)
            parts.setProperty(g, Contour(e, b, g, false));
        return Shape(e, QStringLiteral("LineString"), QStringLiteral("MultiLineString"), parts, geometries);
    }
    case Polygon:
    case MultiPolygon:
    case CurvePolygon:
    case MultiCurvePolygon: {
        QScriptValue parts = e->newArray(geometries);
        // The next unread contour of the whole buffer; each part takes geom_size(g) of them, its
        // first ring and then its holes.
        int contour = 0;
        for (int g = 0; g < geometries; ++g) {
            const int rings = b.geom_size(g);
            QScriptValue polygon = e->newArray(rings);
            // Asks for closed rings, because GeoJSON requires the last position of a ring to equal
            // the first.
            for (int r = 0; r < rings && contour < b.cntr_count(); ++r, ++contour)
                polygon.setProperty(r, Contour(e, b, contour, true));
            parts.setProperty(g, polygon);
        }
        return Shape(e, QStringLiteral("Polygon"), QStringLiteral("MultiPolygon"), parts, geometries);
    }
    default: ZYL_LOG_ERROR(L"unsupported geometry type encountered"); return QScriptValue(QScriptValue::UndefinedValue);
    }
}

bool VexaGeometry::FromGeoJSON(QScriptValue geoJSON)
{
    ClearLastError(engine());
    // Takes a new buffer instead of refilling the old one, so others sharing the old one keep
    // their points. The former geometry is dropped even when nothing could be read.
    m_buffer = ReadGeoJSON(geoJSON);
    if (m_buffer->point_count() > 0)
        return true;
    FailCall(engine(), Failing::ByResult,
             QStringLiteral("FromGeoJSON: no point read: a GeoJSON geometry has a \"type\" (Point, LineString, "
                            "Polygon or one of their Multi forms) and an array of \"coordinates\""));
    return false;
}

void VexaGeometry::To2d()
{
    m_buffer->To2D();
}

void VexaGeometry::To3d(double z)
{
    m_buffer->To3D(z);
}

void VexaGeometry::Translate2d(Vec2d* offset)
{
    // The z offset of 0 leaves heights as they are; a null offset changes nothing.
    if (offset)
        m_buffer->Translate(zyl::Vec<3, double>(offset->value().x, offset->value().y, 0.0));
}

void VexaGeometry::Translate3d(Vec3d* offset)
{
    if (offset)
        m_buffer->Translate(offset->value());
}

bool VexaGeometry::ContainsPoint2d(Vec2d* point)
{
    // Without a point the answer is false, not an error.
    return point && m_buffer->PointInPolygon(point->value().x, point->value().y);
}

VexaGeometry* VexaGeometry::Buffer2d(double distance)
{
    // Cleared before the work, so an error found after the call stems from this call and not from
    // an earlier one.
    ClearLastError(engine());
    // The result is 2D whatever the dimension of the source.
    auto out = std::make_shared<zyl::GeometryBuffer>(8, VexaDimensionality_XY, true);
    if (!zyl::GeometryBuffer::BufferGeometry(*out, *m_buffer, distance)) {
        FailCall(engine(), Failing::ByResult,
                 QStringLiteral("Buffer2d: no buffer of %1 around this geometry (%2 points)")
                     .arg(distance)
                     .arg(m_buffer->point_count()));
        return nullptr;
    }
    out->RecomputeBBox();
    return new VexaGeometry(out);
}

VexaGeometry* VexaGeometry::Generalize(double maxDistance)
{
    auto out = std::make_shared<zyl::GeometryBuffer>();
    // The output takes over the source's dimension, z handling and type before it is filled; the
    // source itself is only read.
    out->Reset(static_cast<VexaDimensionality>(m_buffer->dimensionality()), m_buffer->ignoreZ());
    out->SetGeometryType(m_buffer->geom_type());
    ClearLastError(engine());
    if (!m_buffer->Generalize(*out, maxDistance)) {
        FailCall(engine(), Failing::ByResult,
                 QStringLiteral("Generalize: this geometry (%1 points) cannot be thinned to %2")
                     .arg(m_buffer->point_count())
                     .arg(maxDistance));
        return nullptr;
    }
    out->RecomputeBBox();
    return new VexaGeometry(out);
}

VexaGeometry* VexaGeometry::Tessellate(double maxSegmentLen)
{
    auto out = std::make_shared<zyl::GeometryBuffer>();
    // Prepared as in Generalize, with the source's dimension, z handling and type.
    out->Reset(static_cast<VexaDimensionality>(m_buffer->dimensionality()), m_buffer->ignoreZ());
    out->SetGeometryType(m_buffer->geom_type());
    ClearLastError(engine());
    if (!m_buffer->Tessellate(*out, maxSegmentLen)) {
        FailCall(engine(), Failing::ByResult,
                 QStringLiteral("Tessellate: this geometry (%1 points) cannot be cut into segments of %2")
                     .arg(m_buffer->point_count())
                     .arg(maxSegmentLen));
        return nullptr;
    }
    out->RecomputeBBox();
    return new VexaGeometry(out);
}

VexaGeometry* VexaGeometry::Reproject(QString fromWkt, QString toWkt)
{
    ClearLastError(engine());
    // Creating the transform runs inside RunOrFailCall, which has the message for a failure, so
    // the null test below only has to return.
    const auto transform =
        RunOrFailCall(engine(), Failing::ByResult,
                      QStringLiteral("Reproject: no transform from \"%1\" to \"%2\"").arg(fromWkt, toWkt),
                      [&] { return zyl::SRSTransform::Create(fromWkt.toStdWString(), toWkt.toStdWString()); });
    if (!transform)
        return nullptr;
    // The transform rewrites coordinates in place, so it works on a copy and this geometry keeps
    // its own, on failure too.
    auto out = std::make_shared<zyl::GeometryBuffer>(*m_buffer);
    // A point that has no place in the target system leaves the copy half
    // carried over: no geometry then.
    if (!transform->Transform(*out)) {
        FailCall(engine(), Failing::ByResult,
                 QStringLiteral("Reproject: this geometry (%1 points) cannot be carried from \"%2\" to \"%3\": a "
                                "point has no place in one of the systems")
                     .arg(m_buffer->point_count())
                     .arg(fromWkt, toWkt));
        return nullptr;
    }
    out->RecomputeBBox();
    return new VexaGeometry(out);
}

QString VexaGeometry::ToString()
{
    // The text is WKT, unlike the script object that ToGeoJSON gives.
    return QString::fromStdWString(m_buffer->ToWKT());
}

} // namespace js
} // namespace vlmr
