/*
 * Stores drawn sketches as markup records and makes city features of them, tied together by a
 * shared external id. SaveMarkup gives the markup a new GUID, and FeaturizeMarkup copies that id
 * and the geometry into a record of the target class. LinkedFeatures finds those records again by
 * the id, and UpdateMarkupFeatures uses its list to pass a changed geometry on to them. Writes go
 * through Transaction, so an early return or an exception undoes them, or leaves that to the
 * caller whose transaction they joined. Standard exceptions are logged and become the method's
 * failure value.
 */
#include "MarkupFeaturizer.h"

#include "Building.h"
#include "CityDatabase.h"
#include "CityFeature.h"
#include "ClassType.h"
#include "Color4B.h"
#include "Database.h"
#include "DbPool.h"
#include "GeometryBuffer.h"
#include "ITransform.h"
#include "Log.h"
#include "Markup.h"
#include "MarkupColumns.h"
#include "RS_BufferOutputStream.h"
#include "StringUtils.h"
#include "VexaFilter.h"
#include "VexaPtr.h"
#include "wexception.h"

#include <cmath>
#include <exception>

namespace SmartCity {

namespace {

// The data source id written to the markups and features made here. LinkedFeatures checks it, so
// that a record from another source with the same external id is not taken for a feature of the
// markup.
const wchar_t* const MadeHere = L"-1";

// One transaction of the calling thread's pooled connection, which every
// record accessor of this thread writes through; rolled back unless
// committed. Inside a transaction the caller began (an edit that writes the
// sketch, its features and more as one unit) the writes join it: commit
// then only reports success, and a failure is the caller's to roll back.
class Transaction {
public:
    explicit Transaction(const std::shared_ptr<zyl::Database>& database)
        : m_connection(database ? database->GetPooledConnection() : nullptr)
    {
        // Asked before BeginTransaction, which is then skipped when a transaction is already
        // running on this connection.
        m_joined = m_connection && m_connection->InTransaction();
        m_open = m_connection && (m_joined || m_connection->BeginTransaction());
    }
    // Rolls back only a transaction that this object began and did not commit. The connection goes
    // back to the pool in either case, after the rollback that needs it.
    ~Transaction()
    {
        if (m_open && !m_joined)
            m_connection->RollbackTransaction();
        if (m_connection)
            vexa::DbPool::ReleaseConnection(m_connection, false);
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    bool open() const { return m_open; }
    bool commit()
    {
        if (!m_open)
            return false;
        // From here on the destructor leaves the transaction alone, and a second commit returns
        // false.
        m_open = false;
        return m_joined || m_connection->CommitTransaction();
    }

private:
    vexa::Database* m_connection = nullptr;
    bool m_open = false;
    bool m_joined = false;
};

// The bytes are copied out because the stream that holds them ends with this function.
std::vector<unsigned char> Vgf(const zyl::GeometryBuffer& geometry)
{
    tezora::RS_BufferOutputStream out(256);
    geometry.ToVgf(&out);
    return std::vector<unsigned char>(out.data(), out.data() + out.length());
}

bool WriteGeometry(zyl::CityObject& record, const std::vector<unsigned char>& vgf)
{
    return record.setGeometry(vgf.data(), static_cast<int>(vgf.size()));
}

// Sets a column only where the class has it.
template <class T>
bool SetIfPresent(zyl::DatabaseObject& record, const wchar_t* column, const T& value)
{
    // A missing column counts as success, so the chains of writes below go on past it; false means
    // that a write to an existing column failed.
    return !record.hasColumn(column) || record.setValue(column, value);
}

// The height of a new feature in its class's height column: a building's
// roof height above its base, a barrier's height; other classes have none.
bool SetHeight(zyl::DatabaseObject& record, int classType, double height)
{
    // For a building the flag is written with the height, so that a height of 12 is not read as an
    // absolute level.
    switch (classType) {
    case zyl::ClassTypeBuildings:
        return SetIfPresent(record, zyl::Building::_RoofHeight(), height) &&
               SetIfPresent(record, zyl::Building::_RoofHeightAbsolute(), false);
    case zyl::ClassTypeBarriers: return SetIfPresent(record, L"Height", height);
    default: return true;
    }
}

} // namespace

MarkupFeaturizer::MarkupFeaturizer(const std::shared_ptr<zyl::Database>& database,
                                   const std::shared_ptr<const zyl::ITransform>& tileToCity,
                                   const std::shared_ptr<const zyl::ITransform>& cityToTile,
                                   const std::wstring& resourcePath)
    : m_database(database)
    , m_tileToCity(tileToCity)
    , m_cityToTile(cityToTile)
    , m_resourcePath(resourcePath)
{
}

MarkupFeaturizer::~MarkupFeaturizer() = default;

// Returns the new markup's id, or 0 when nothing was saved.
int64_t MarkupFeaturizer::SaveMarkup(const zyl::GeometryBuffer& sketch, const MarkupStyle& style)
{
    try {
        if (!m_database || sketch.point_count() == 0)
            return 0;
        // The transform works in place, so it gets a copy of the caller's sketch. Without a
        // transform the coordinates are stored as they come.
        zyl::GeometryBuffer geometry(sketch);
        if (m_tileToCity && !m_tileToCity->Transform(geometry)) {
            ZYL_LOG_ERROR(L"The sketch could not be moved into the model's coordinate system; no markup is saved.");
            return 0;
        }
        // Declared before the record accessor and so destroyed after it: the connection is
        // released only when the accessor is gone.
        Transaction transaction(m_database);
        zyl::Markup markup(m_database);
        if (!markup.isValid() || !transaction.open()) {
            ZYL_LOG_ERROR(L"The model has no usable markup class; no markup is saved.");
            return 0;
        }
        markup.clear();
        // Each cast keeps the low byte of its shift: 0x80FF4000 gives red FF, green 40, blue 00
        // and alpha 80.
        zyl::Color4B colour(static_cast<uint8_t>(style.argb >> 16), static_cast<uint8_t>(style.argb >> 8),
                            static_cast<uint8_t>(style.argb), static_cast<uint8_t>(style.argb >> 24));
        // The chain stops at the first failed write. Geometry, external id and data source must
        // succeed, while the style columns may be absent from the schema.
        const bool set =
            WriteGeometry(markup, Vgf(geometry)) && markup.setExternalID(zyl::StringUtils::CreateGUID()) &&
            markup.setDataSourceID(MadeHere) && SetIfPresent(markup, zyl::Markup::_AssetType(), style.className) &&
            SetIfPresent(markup, StrokeFileColumn, style.strokeFile) &&
            SetIfPresent(markup, FillFileColumn, style.fillFile) && SetIfPresent(markup, ScaleXColumn, style.scaleX) &&
            SetIfPresent(markup, ScaleYColumn, style.scaleY) &&
            SetIfPresent(markup, FillScaleColumn, style.fillScale) &&
            SetIfPresent(markup, SmoothParamColumn, style.smoothParam) &&
            SetIfPresent(markup, HeightOffsetColumn, style.heightOffset) &&
            SetIfPresent(markup, ColorColumn, zyl::StringUtils::Color2String(colour));
        int64_t id = 0;
        // The commit comes last, so a failed insert or an unusable id leaves the transaction open
        // for the destructor to roll back.
        if (!set || !markup.insert(&id) || id <= 0 || !transaction.commit()) {
            ZYL_LOG_ERROR(L"The markup could not be written to the model.");
            return 0;
        }
        // Kept for schemas without the asset type column, where the record cannot name its class.
        // FeaturizeMarkup falls back on it, but only for markups saved through this object.
        m_targets[id] = style.className;
        return id;
    } catch (const std::exception& e) {
        ZYL_LOG_ERROR(L"The markup could not be saved: " << zyl::ExceptionMessage(e));
        return 0;
    }
}

bool MarkupFeaturizer::FeaturizeMarkup(int64_t markupId, std::vector<int64_t>& createdIds,
                                       const std::wstring& modelStyle, double height)
{
    try {
        if (!m_database)
            return false;
        zyl::Markup markup(m_database);
        if (!markup.isValid() || !markup.queryAndRead(markupId)) {
            ZYL_LOG_WARN(L"Markup " << markupId << L" does not exist; no feature is made of it.");
            return false;
        }
        std::wstring target;
        // The class named in the record goes before the remembered one, so a later change of the
        // stored name takes effect.
        if (markup.hasColumn(zyl::Markup::_AssetType()) && !markup.isAssetTypeNull())
            target = markup.getAssetType();
        if (target.empty()) {
            const auto known = m_targets.find(markupId);
            if (known != m_targets.end())
                target = known->second;
        }
        if (target.empty() || !zyl::IsCityFeatureClassType(m_database->GetClassType(target))) {
            ZYL_LOG_WARN(L"Markup " << markupId << L" names no feature class of the model (\"" << target
                                    << L"\"); no feature is made of it.");
            return false;
        }
        const std::vector<unsigned char> geometry = markup.getGeometry();
        if (geometry.empty())
            return false;
        // The feature takes over the markup's external id; this is the only link between the two
        // records.
        const std::wstring externalId = markup.getExternalID();

        Transaction transaction(m_database);
        zyl::CityFeature feature(m_database, target);
        if (!feature.isValid() || !transaction.open())
            return false;
        feature.clear();
        // The stored geometry is copied byte for byte. SaveMarkup has already applied the
        // transform, so applying one here would move the shape twice.
        bool set =
            WriteGeometry(feature, geometry) && feature.setExternalID(externalId) && feature.setDataSourceID(MadeHere);
        if (set && !modelStyle.empty())
            set = SetIfPresent(feature, zyl::CityFeature::_ManualStyle(), modelStyle);
        // A height that is zero, negative, infinite or NaN is not written, and the feature is
        // still made.
        if (set && std::isfinite(height) && height > 0)
            set = SetHeight(feature, m_database->GetClassType(target), height);
        int64_t id = 0;
        if (!set || !feature.insert(&id) || id <= 0 || !transaction.commit()) {
            ZYL_LOG_ERROR(L"The feature of markup " << markupId << L" could not be written to " << target << L".");
            return false;
        }
        // Reached only after the commit. The list is added to and not cleared, so a caller can
        // gather the ids of several markups in it.
        createdIds.push_back(id);
        return true;
    } catch (const std::exception& e) {
        ZYL_LOG_ERROR(L"Markup " << markupId << L" could not be featurized: " << zyl::ExceptionMessage(e));
        return false;
    }
}

// Fills the list with pairs of class id and record id. True with an empty list means that nothing
// is linked; false means that the markup was not found or the search failed.
bool MarkupFeaturizer::LinkedFeatures(int64_t markupId, std::vector<std::pair<int, int64_t>>& features)
{
    features.clear();
    try {
        if (!m_database)
            return false;
        zyl::Markup markup(m_database);
        if (!markup.isValid() || !markup.queryAndRead(markupId))
            return false;
        const std::wstring externalId = markup.getExternalID();
        // Without an external id there is no link to follow, and a search for the empty text could
        // match unrelated records.
        if (externalId.empty())
            return true;
        // Class ids are tried from 0 upwards, and the first one without a name ends the search.
        for (int classId = 0;; ++classId) {
            const std::wstring name = m_database->GetDBClassName(classId);
            if (name.empty())
                break;
            if (!zyl::IsCityFeatureClassType(m_database->GetClassType(name)))
                continue;
            zyl::CityFeature records(m_database, name);
            if (!records.isValid())
                continue;
            // The filter lives until the end of this pass, so it outlasts the query that uses it.
            const VexaPtr<VexaFilter> filter(
                zyl::CityObject::CreateFilterByExternalID(externalId.c_str(), VexaComparisonOperations_EqualTo));
            records.querySequential(filter.get(), nullptr, true);
            while (records.readNext())
                if (records.getDataSourceID() == MadeHere)
                    features.emplace_back(classId, records.getID());
            records.endQuery();
        }
        return true;
    } catch (const std::exception& e) {
        ZYL_LOG_ERROR(L"The features of markup " << markupId << L" could not be listed: " << zyl::ExceptionMessage(e));
        // Drops what was found before the exception, so a caller never gets a partial list.
        features.clear();
        return false;
    }
}

// Returns the number of features changed, 0 when the markup has no link, no geometry or no
// features, and -1 on failure.
int MarkupFeaturizer::UpdateMarkupFeatures(int64_t markupId)
{
    try {
        if (!m_database)
            return -1;
        zyl::Markup markup(m_database);
        if (!markup.isValid() || !markup.queryAndRead(markupId))
            return -1;
        const std::vector<unsigned char> geometry = markup.getGeometry();
        if (markup.getExternalID().empty() || geometry.empty())
            return 0;
        // The ids first: the records are written after the queries end.
        std::vector<std::pair<int, int64_t>> linked;
        if (!LinkedFeatures(markupId, linked))
            return -1;

        Transaction transaction(m_database);
        if (!transaction.open())
            return -1;
        int changed = 0;
        for (const auto& feature : linked) {
            const std::wstring name = m_database->GetDBClassName(feature.first);
            zyl::CityFeature record(m_database, name);
            // The row is read first, then its geometry is replaced and the record written back. If
            // the third of three features fails, the return below makes the destructor undo the
            // first two; in a joined transaction that is left to the caller.
            if (!record.isValid() || !record.queryAndRead(feature.second) || !WriteGeometry(record, geometry) ||
                !record.update()) {
                ZYL_LOG_ERROR(L"Feature " << feature.second << L" of " << name
                                          << L" could not take the geometry of markup " << markupId
                                          << L"; no feature of it is changed.");
                return -1;
            }
            ++changed;
        }
        // The count is handed out only after the commit, so a positive result means that the whole
        // set was written.
        if (!transaction.commit())
            return -1;
        return changed;
    } catch (const std::exception& e) {
        ZYL_LOG_ERROR(L"The features of markup " << markupId << L" could not be updated: " << zyl::ExceptionMessage(e));
        return -1;
    }
}

} // namespace SmartCity
