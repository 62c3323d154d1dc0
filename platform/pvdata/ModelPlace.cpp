#include "ModelPlace.h"

#include <cmath>
#include <vector>

#include "GeometryBuffer.h"
#include "IDataArray.h"
#include "ModelExtent.h"
#include "SRSCoordSys.h"
#include "SRSTransform.h"

namespace zyl {

namespace {

bool OnEarth(const Vec<2, double>* points, int count)
{
    for (int i = 0; i < count; ++i) {
        const Vec<2, double>& p = points[i];
        // A geographic model passes its numbers through unchanged: the
        // ranges are the test there.
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || std::abs(p.y) > 90.0 + 1e-9 || std::abs(p.x) > 540.0)
            return false;
    }
    return true;
}

} // namespace

const wchar_t* const ModelPlace::Reason =
    L"a coordinate that is not a finite number, or no place on the earth in the model's coordinate system";

ModelPlace::ModelPlace(std::shared_ptr<SRSCoordSys> model)
    : m_model(std::move(model))
    , m_metresPerUnit(ModelExtent::MetresPerUnit(m_model.get()))
{
}

ModelPlace::~ModelPlace() = default;

bool ModelPlace::holds(const GeometryBuffer& g) const
{
    if (g.point_count() == 0)
        return true;
    const bool z = g.Is3D();
    // The box from the points themselves: a buffer's own bounds may not be
    // known yet.
    BBox<2, double> box;
    for (int i = 0; i < g.point_count(); ++i) {
        const double x = g.x_coord(i), y = g.y_coord(i);
        if (!ModelExtent::Plausible(x, m_metresPerUnit) || !ModelExtent::Plausible(y, m_metresPerUnit) ||
            (z && !ModelExtent::Plausible(g.z_coord(i), m_metresPerUnit)))
            return false;
        box.grow(Vec<2, double>(x, y));
    }
    return onEarth(box);
}

bool ModelPlace::holds(const BBox<2, double>& box) const
{
    for (int axis = 0; axis < 2; ++axis)
        if (!ModelExtent::Plausible(box.min[axis], m_metresPerUnit) ||
            !ModelExtent::Plausible(box.max[axis], m_metresPerUnit) || box.max[axis] < box.min[axis])
            return false;
    return onEarth(box);
}

bool ModelPlace::holds(const Vec<2, double>& point) const
{
    return holds(BBox<2, double>(point, point));
}

bool ModelPlace::holds(const Vec<3, double>& point) const
{
    return ModelExtent::Plausible(point.z, m_metresPerUnit) && holds(Vec<2, double>(point.x, point.y));
}

bool ModelPlace::onEarth(const BBox<2, double>& box) const
{
    std::call_once(m_made, [this] {
        if (m_model && !m_model->IsArbitrary())
            m_toLonLat = SRSTransform::Create(m_model, SRSCoordSys::Create(L"LL84"));
        if (m_toLonLat)
            m_known = knownArea();
    });
    Vec<2, double> probes[5] = {{box.min.x, box.min.y},
                                {box.max.x, box.min.y},
                                {box.min.x, box.max.y},
                                {box.max.x, box.max.y},
                                {(box.min.x + box.max.x) / 2, (box.min.y + box.max.y) / 2}};
    // A geographic model's numbers are longitudes and latitudes already.
    if (!m_toLonLat)
        return !m_model || !m_model->IsGeographic() || OnEarth(probes, 5);
    if (m_known && box.min.x >= m_known->min.x && box.max.x <= m_known->max.x && box.min.y >= m_known->min.y &&
        box.max.y <= m_known->max.y)
        return true;
    // The five in one call: one trip through the transform per place.
    return m_toLonLat->TryTransform(IDataArray<Vec<2, double>>(probes, 5)) && OnEarth(probes, 5);
}

// The model system's area of use in its own coordinates, where a grid of
// points over all of it, its edges and corners among them, lies on the
// earth: a place inside it needs no transform of its own. None where the
// system has no such area or a point of the grid fails.
std::optional<BBox<2, double>> ModelPlace::knownArea() const
{
    const BBox<2, double> area = m_model->GetBoundary();
    const double w = area.max.x - area.min.x, h = area.max.y - area.min.y;
    if (!std::isfinite(w) || !std::isfinite(h) || !(w > 0) || !(h > 0))
        return std::nullopt;
    constexpr int Steps = 32;
    std::vector<Vec<2, double>> grid;
    grid.reserve((Steps + 1) * (Steps + 1));
    for (int i = 0; i <= Steps; ++i)
        for (int j = 0; j <= Steps; ++j)
            grid.push_back({i == Steps ? area.max.x : area.min.x + w * i / Steps,
                            j == Steps ? area.max.y : area.min.y + h * j / Steps});
    const int count = static_cast<int>(grid.size());
    if (!m_toLonLat->TryTransform(IDataArray<Vec<2, double>>(grid.data(), count)) || !OnEarth(grid.data(), count))
        return std::nullopt;
    return area;
}

} // namespace zyl
