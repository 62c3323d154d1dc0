/*
 * Moves coordinates from one system to another in place: the engine converts x and y, and z is
 * multiplied by a factor fixed when the transform is made. Single points pass through the x, y
 * overload, while arrays and geometry buffers go to the engine in one call that reports how many
 * points it moved. Engine exceptions end here as a false or empty result. Creating and releasing
 * the engine's transform takes one common lock; converting points takes none.
 */
#include "SRSTransform.h"

#include <mutex>

#include "GeometryBuffer.h"
#include "Log.h"
#include "SRSCoordSys.h"
#include "StringUtils.h"
#include "TzCoordinateSystem.h"
#include "TzCoordinateSystemException.h"
#include "TzCoordinateSystemFactory.h"
#include "TzCoordinateSystemTransform.h"

namespace zyl {

namespace {

// Serialises creating and releasing engine transforms.
std::mutex& transformLock()
{
    // Made on first use, so it is ready even for a transform created while other statics are being
    // initialised.
    static std::mutex lock;
    return lock;
}

double heightScale(const SRSCoordSys& cs)
{
    // Heights of geographic systems are in metres, hence 1.0; GetUnitScale would give the 111325
    // metres of its horizontal unit.
    return cs.IsGeographic() ? 1.0 : cs.GetUnitScale();
}

void logTransformError()
{
    ZYL_LOG_ERROR(L"Coordinate system transform error.");
}

} // namespace

SRSTransform::SRSTransform(std::shared_ptr<tezora::TzCoordinateSystemTransform> engine, double zScale)
    : m_engine(std::move(engine))
    , m_zScale(zScale)
{
}

SRSTransform::~SRSTransform()
{
    std::lock_guard<std::mutex> lock(transformLock());
    // Released here by hand: members are destroyed after the body ends, when the lock would
    // already be free again.
    m_engine.reset();
}

std::shared_ptr<SRSTransform> SRSTransform::Create(const std::shared_ptr<SRSCoordSys>& source,
                                                   const std::shared_ptr<SRSCoordSys>& target)
{
    // An empty result can thus mean that no transform is needed, not only that none exists.
    // Callers that care must compare the systems themselves.
    if (!source || !target || source == target)
        return nullptr;
    std::lock_guard<std::mutex> lock(transformLock());
    try {
        tezora::TzCoordinateSystemFactory factory;
        std::shared_ptr<tezora::TzCoordinateSystemTransform> engine =
            factory.GetTransform(*source->engineSystem(), *target->engineSystem());
        if (!engine)
            return nullptr;
        // Metres per source unit over metres per target unit. From feet to a geographic system it
        // is 0.3048 / 1.0, so a height of 100 becomes 30.48.
        const double zScale = heightScale(*source) / heightScale(*target);
        return std::shared_ptr<SRSTransform>(new SRSTransform(std::move(engine), zScale));
    } catch (const tezora::TzCoordinateSystemException& e) {
        ZYL_LOG_ERROR(L"Failed to create transformation from "
                      << source->GetCode() << L" to " << target->GetCode() << L". Message: "
                      << StringUtils::Utf8String2WString(e.GetExceptionMessage()));
        return nullptr;
    }
}

std::shared_ptr<SRSTransform> SRSTransform::Create(const std::wstring& source, const std::wstring& target)
{
    if (source.empty() || target.empty() || source == target)
        return nullptr;
    const std::shared_ptr<SRSCoordSys> to = SRSCoordSys::Create(target);
    const std::shared_ptr<SRSCoordSys> from = SRSCoordSys::Create(source);
    // Different texts can still lead to one shared system, such as "4326" and "EPSG:4326"; the
    // overload called here then returns empty, as it does when either text gave no system.
    return Create(from, to);
}

void SRSTransform::scaleZ(double& z) const
{
    z *= m_zScale;
}

bool SRSTransform::Transform(double& x, double& y) const
{
    try {
        m_engine->Transform(x, y);
        return true;
    } catch (const tezora::TzCoordinateSystemException&) {
        logTransformError();
        return false;
    }
}

bool SRSTransform::Transform(double& x, double& y, double& z) const
{
    // z is scaled only after x and y have moved, so a failed call leaves the height as it was.
    if (!Transform(x, y))
        return false;
    z *= m_zScale;
    return true;
}

bool SRSTransform::Transform(Vec<2, double>& p) const
{
    return Transform(p.x, p.y);
}

bool SRSTransform::Transform(Vec<3, double>& p) const
{
    return Transform(p.x, p.y, p.z);
}

bool SRSTransform::Transform(GeometryBuffer& geometry) const
{
    const size_t n = size_t(geometry.point_count());
    double* pts = geometry.points();
    size_t done = 0;
    try {
        // Points lie as packed x, y, z triples, so both pointers step by three doubles and pass
        // over z. If the engine throws, done stays 0 and no height is scaled.
        done = n ? m_engine->Transform(pts, pts + 1, 3 * sizeof(double), n) : 0;
    } catch (const tezora::TzCoordinateSystemException&) {
    }
    // Only the points reported as moved get their height scaled, so none of them is left with x
    // and y in the target system and z in the source's unit.
    for (size_t i = 0; i < done; ++i)
        pts[3 * i + 2] *= m_zScale;
    if (done != n) {
        logTransformError();
        return false;
    }
    geometry.RecomputeBBox();
    return true;
}

bool SRSTransform::Transform(const IDataArray<Vec<2, double>>& points) const
{
    if (TryTransform(points))
        return true;
    logTransformError();
    return false;
}

bool SRSTransform::TryTransform(const IDataArray<Vec<2, double>>& points) const
{
    // Nothing to move counts as success, and data is not touched.
    if (points.empty())
        return true;
    try {
        const size_t done =
            m_engine->Transform(&points.data->x, &points.data->y, sizeof(Vec<2, double>), size_t(points.size()));
        // A partial result is a failure too, though the points already moved keep their new
        // values.
        return done == points.size();
    } catch (const tezora::TzCoordinateSystemException&) {
    }
    return false;
}

bool SRSTransform::Transform(const IDataArray<Vec<3, double>>& points) const
{
    if (points.empty())
        return true;
    size_t done = 0;
    try {
        done = m_engine->Transform(&points.data->x, &points.data->y, sizeof(Vec<3, double>), size_t(points.size()));
    } catch (const tezora::TzCoordinateSystemException&) {
    }
    // The array object is const but its points are not: heights are changed in place, for the
    // moved points only.
    for (size_t i = 0; i < done; ++i)
        points[i].z *= m_zScale;
    if (done == points.size())
        return true;
    logTransformError();
    return false;
}

} // namespace zyl
