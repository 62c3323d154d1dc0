/*
 * Changes the unit of a coordinate system, compares two systems and copies them. For projected
 * systems the unit change and the comparison go through PROJ objects built afresh from
 * m_definition, so that text has to stay in step with the unit fields. Local systems are handled
 * from their fields alone.
 */
#include "TzCoordinateSystem.h"

#include <cmath>

#include <proj_experimental.h>

#include "TzCoordinateSystemException.h"
#include "TzCoordinateSystemUnits.h"
#include "TzProjContext.h"

namespace tezora {

void TzCoordinateSystem::SetUnitCode(int unitCode)
{
    const TzLinearUnit* unit = TzLinearUnit::FromCode(unitCode);
    if (!unit)
        throw TzCoordinateSystemException("Not a linear unit code", std::to_string(unitCode));
    if (m_kind == Kind::Geographic)
        throw TzCoordinateSystemException("A geographic system has no linear unit", m_code);

    // The step that can fail comes before the first field is changed, so a throw leaves the system
    // as it was.
    if (m_kind == Kind::Projected) {
        PJ_CONTEXT* ctx = TzProjContext::ForThisThread();
        TzPjPtr crs(proj_create(ctx, m_definition.c_str()));
        TzPjPtr altered(crs ? proj_crs_alter_cs_linear_unit(ctx, crs.get(), unit->name, unit->metres, nullptr, nullptr)
                            : nullptr);
        const char* json = altered ? proj_as_projjson(ctx, altered.get(), nullptr) : nullptr;
        if (!json)
            throw TzCoordinateSystemException("The unit of the system could not be changed",
                                              TzProjContext::LastError(ctx));
        // The JSON text belongs to altered, so it is copied here. The EPSG number described the
        // system in its old unit and is cleared.
        m_definition = json;
        m_epsg = 0;
    }
    // Must be computed before m_unitScale is replaced: from metres (1) to kilometres (1000) the
    // factor is 0.001, and a bound of 5000 becomes 5.
    const double factor = m_unitScale / unit->metres;
    m_minX *= factor;
    m_minY *= factor;
    m_maxX *= factor;
    m_maxY *= factor;
    m_unitCode = unit->code;
    m_unitName = unit->name;
    m_unitScale = unit->metres;
}

bool TzCoordinateSystem::IsSame(const TzCoordinateSystem& other) const
{
    if (this == &other)
        return true;
    if (m_kind != other.m_kind || m_unitCode != other.m_unitCode)
        return false;
    if (std::fabs(m_unitScale - other.m_unitScale) > 1e-12 * m_unitScale)
        return false;
    if (!m_code.empty() && !other.m_code.empty()) {
        if (m_code != other.m_code)
            return false;
        // Equal codes do not settle it when both definition and EPSG number differ, as after
        // SetUnitCode on one of them; such pairs go on to the checks below.
        if (m_definition == other.m_definition || m_epsg == other.m_epsg)
            return true;
    }
    if (m_kind == Kind::Local)
        return m_code == other.m_code;
    PJ_CONTEXT* ctx = TzProjContext::ForThisThread();
    TzPjPtr a(proj_create(ctx, m_definition.c_str()));
    TzPjPtr b(proj_create(ctx, other.m_definition.c_str()));
    // A definition that PROJ cannot read makes the systems different rather than raising an error.
    return a && b &&
           proj_is_equivalent_to_with_ctx(ctx, a.get(), b.get(), PJ_COMP_EQUIVALENT_EXCEPT_AXIS_ORDER_GEOGCRS) != 0;
}

std::shared_ptr<TzCoordinateSystem> TzCoordinateSystem::Clone() const
{
    return std::shared_ptr<TzCoordinateSystem>(new TzCoordinateSystem(*this));
}

} // namespace tezora
