/*
 * Walks the features of a class that meet a region, exist at a date and are selected, and reads
 * their geometry in the output's system. Classes picks the classes to walk. For each, start must
 * run before next, because it issues the query and sets the class id that next tests the selection
 * with; readGeometry then works on the current record.
 */
#include "FeatureWalk.h"

#include <stdexcept>
#include <vector>

#include "CityDatabase.h"
#include "CityObject.h"
#include "DatabaseObject.h"
#include "GeometryBuffer.h"
#include "LeftOutFeatures.h"
#include "Log.h"
#include "SRSTransform.h"
#include "VexaFilter.h"
#include "VexaFilterBuilders.h"
#include "VexaPtr.h"

namespace SmartCity {

std::vector<FeatureWalk::ClassRef> FeatureWalk::Classes(const SmartCityGenerator::Settings& settings,
                                                        const std::vector<short>& classIDs, bool (*keep)(int))
{
    std::vector<ClassRef> classes;
    const std::shared_ptr<zyl::Database>& db = settings.featureDb;
    if (!db)
        return classes;
    // Ids the database has no name for are skipped; the rest keep the caller's order.
    for (short id : classIDs) {
        const std::wstring name = db->GetDBClassName(id);
        if (name.empty())
            continue;
        const int type = db->GetClassType(name);
        if (keep(type))
            classes.push_back({id, name, type});
    }
    return classes;
}

FeatureWalk::FeatureWalk(const SmartCityGenerator::Settings& settings, const zyl::BBox<2, double>& region,
                         const wchar_t* dateText)
    : m_settings(settings)
    , m_region(region)
    , m_dbRegion(region)
    , m_date(dateText ? dateText : L"")
{
    // The box is transformed in place. A failure is only noted here and turns into an exception
    // when dbRegion is called, which start does.
    if (settings.target2db())
        m_regionMoved = settings.target2db()->Transform(m_dbRegion);
}

const zyl::BBox<2, double>& FeatureWalk::dbRegion() const
{
    if (!m_regionMoved)
        throw std::runtime_error("The region cannot be moved into the model's coordinate system.");
    return m_dbRegion;
}

void FeatureWalk::start(zyl::DatabaseObject& records) const
{
    // The features whose geometry's box meets the region.
    const VexaPtr<VexaFilter> filter(zyl::CreateVexaSpatialExtentFilter(zyl::CityObject::_Geometry(), dbRegion(),
                                                                        VexaSpatialOperations_EnvelopeIntersects));
    records.querySequential(filter.get(), zyl::DatabaseObject::_ID(), true);
    // The class id is looked up only when there is a selection; otherwise -1 is passed on to
    // selected.
    m_classID = m_settings.selection ? short(m_settings.featureDb->GetClassID(records.className())) : -1;
}

bool FeatureWalk::next(zyl::DatabaseObject& records) const
{
    while (records.readNext()) {
        // Checked for every record read, including those passed over. Cancelling looks like the
        // end of the records, so a caller that must tell them apart has to ask the settings.
        if (m_settings.cancelled())
            return false;
        if (alive(records) && m_settings.selected(m_classID, records.getID()))
            return true;
    }
    return false;
}

// The lifetime includes its first date and excludes its last: a feature created on the given date
// counts, one terminated on it does not. A null creation or termination date leaves that side
// open.
bool FeatureWalk::alive(const zyl::DatabaseObject& record) const
{
    if (m_date.empty())
        return true;
    // Dates are ISO text, so their order is the text's.
    if (!record.isNull(zyl::CityObject::_CreationDate()) &&
        record.getStringValue(zyl::CityObject::_CreationDate()) > m_date)
        return false;
    return record.isNull(zyl::CityObject::_TerminationDate()) ||
           record.getStringValue(zyl::CityObject::_TerminationDate()) > m_date;
}

// Each failure logs a warning and returns false, so the caller can go on with the next record but
// must not use the buffer.
bool FeatureWalk::readGeometry(const zyl::DatabaseObject& record, zyl::GeometryBuffer& geometry) const
{
    const int64_t id = record.getID();
    const std::vector<unsigned char> vgf = record.getBlobValue(zyl::CityObject::_Geometry());
    if (vgf.empty()) {
        LeftOutFeatures::Warn(record.className(), id, L"has no geometry; it is left out.");
        return false;
    }
    // A geometry that loads but holds no points is treated like an unreadable one.
    if (!geometry.LoadFromVgf(vgf.data(), vgf.size()) || geometry.point_count() == 0) {
        ZYL_LOG_WARN(L"Feature " << id << L" of " << record.className()
                                 << L" has a geometry that cannot be read; it is left out.");
        return false;
    }
    if (m_settings.db2target() && !m_settings.db2target()->Transform(geometry)) {
        ZYL_LOG_WARN(L"Feature " << id << L" of " << record.className()
                                 << L" cannot be moved into the output's system; it is left out.");
        return false;
    }
    return true;
}

} // namespace SmartCity
