/*
 * Carries the life cycle that the classifications share: configure resolves names to schema
 * indexes and caps the bucket count, refresh loads the data and lets the subclass fill the bucket
 * table, and getColor then answers from memory. m_outdated links the steps, as configure sets it
 * and a successful refresh clears it. Apart from the loading done by the cache, table reads go
 * through withTable, and the subset filter is built anew for each query. Bucket slots index
 * m_palette, whose length can differ from the bucket count, hence the range checks on lookup.
 */
#include "ThemingItem.h"

#include "CityDatabase.h"
#include "Database.h"
#include "DatabaseDef.h"
#include "DbHandle.h"
#include "Log.h"
#include "Row.h"
#include "Table.h"
#include "TableDef.h"
#include "ThemingCache.h"
#include "VexaException.h"
#include "VexaFilter.h"
#include "VexaNullCondition.h"
#include "VexaPtr.h"
#include "VexaUnaryLogicalOperator.h"
#include "TableQueryReset.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <set>
#include <stdexcept>

namespace zyl {

namespace {

// Ids start at 1, since validateCurrentConfig refuses 0. A copied theme keeps the id of its
// source.
std::atomic<uint32_t> s_nextUniqueID{1};

} // namespace

ThemingItem::ThemingItem(const std::shared_ptr<Database>& database, const std::shared_ptr<ThemingCache>& cache,
                         ThemingDistributionType type)
    : m_database(database)
    , m_uniqueID(s_nextUniqueID.fetch_add(1))
    , m_cache(cache)
    , m_type(type)
{
    if (!m_database || !m_database->GetCoordinateSystem())
        ZYL_LOG_WARN(L"Database CRS is empty");
}

ThemingItem::~ThemingItem() = default;

bool ThemingItem::schemaResolved() const
{
    // m_classID starts at 0, so before configure it is propertyIndex that keeps this false.
    return m_database && m_classID >= 0 && propertyIndex >= 0;
}

VexaFilter* ThemingItem::subsetFilter() const
{
    if (!isSubsetTheme())
        return nullptr;
    try {
        return VexaFilter::Parse(m_subsetExpr.c_str());
    } catch (VexaException* e) {
        // A subset whose expression cannot be read selects nothing rather
        // than the whole class.
        ZYL_LOG_WARN(L"Theme subset expression cannot be parsed: " << m_subsetExpr);
        // The exception is caught by pointer, so nothing frees it automatically.
        e->Release();
    }
    // A null test on the id column matches no feature. Detach passes the reference to the caller,
    // who must release it just like a parsed filter; the callers here wrap it in a VexaPtr.
    const vexa::TableDef& def = m_database->Schema()[m_classID];
    VexaPtr<VexaFilter> none(VexaNullCondition::Create(def.HasID() ? def.ID().Name() : L"FeatId"));
    return none.Detach();
}

uint32_t ThemingItem::DistinctValueCounts::of(const ThemingItem& theme)
{
    // Themes that differ only in name, type or palette share one key and so one query.
    const auto key = std::make_tuple(theme.m_classID, theme.m_propertyName, theme.m_subsetExpr);
    const auto found = m_counts.find(key);
    if (found != m_counts.end())
        return found->second;
    const uint32_t count = theme.getNumDistinctValuesFromDB();
    m_counts.emplace(key, count);
    return count;
}

void ThemingItem::configure(const ThemingConfig& config, DistinctValueCounts* counts)
{
    // Forgets a reduction made under earlier settings, so that the check at the end starts from
    // the new numBuckets.
    bucketsReduced = false;
    m_name = config.themeName;
    m_className = config.className;
    m_propertyName = config.propertyName;
    m_subsetPath = config.subsetPath;
    m_subsetName = config.subsetName;
    m_bucketCount = config.numBuckets;
    m_subsetExpr = config.subsetVexaExpr;
    m_priority = config.priority;
    m_paletteType = config.colorPaletteType;
    m_palette = config.colorPalette;
    m_enabled = config.enabled;
    // Above 100 % the factor would turn negative and colours would get an
    // alpha byte out of range: such a setting counts as fully transparent.
    const int percent = config.transparencyPercent > 100 ? 100 : static_cast<int>(config.transparencyPercent);
    // A transparency of 30 percent gives a factor of about 0.7.
    m_alphaFactor = static_cast<float>(100 - percent) * 0.01f;

    // An unknown class or property leaves the theme without a schema
    // place: it then classifies and colours nothing.
    m_classID = -1;
    propertyIndex = -1;
    idColumnIndex = -1;
    if (m_database) {
        const vexa::DatabaseDef& schema = m_database->Schema();
        const int cls = schema.IndexOf(m_className.c_str());
        if (cls >= 0) {
            m_classID = static_cast<short>(cls);
            const vexa::TableDef& def = schema[cls];
            propertyIndex = def.IndexOf(m_propertyName.c_str());
            if (propertyIndex >= 0)
                m_dataType = def[propertyIndex].Type();
            idColumnIndex = def.IndexOfID();
        }
    }
    m_outdated = true;
    // Must come after the assignments above: the count depends on the class index, the property
    // name and the subset expression.
    validateBucketNumber(counts);
}

void ThemingItem::getConfig(ThemingConfig& config) const
{
    config.themeName = m_name;
    config.className = m_className;
    config.propertyName = m_propertyName;
    config.subsetPath = m_subsetPath;
    config.subsetName = m_subsetName;
    config.numBuckets = m_bucketCount;
    config.subsetVexaExpr = m_subsetExpr;
    config.priority = m_priority;
    config.transparencyPercent = transparencyInPercent();
    config.colorPaletteType = m_paletteType;
    config.colorPalette = m_palette;
    config.distType = m_type;
    config.enabled = m_enabled;
}

uint16_t ThemingItem::transparencyInPercent() const
{
    // Adding a half before floor absorbs float error, so 30 percent, stored as about 0.7, comes
    // back as 30 and not 29.
    return static_cast<uint16_t>(std::floor(100.0f - m_alphaFactor * 100.0f + 0.5f));
}

uint32_t ThemingItem::getNumDistinctValuesFromDB() const
{
    if (!schemaResolved())
        return 0;
    std::set<vexa::Value> values;
    VexaPtr<VexaFilter> subset(subsetFilter());
    withTable([&](vexa::Table& table) { table.GetDistinctValues(values, m_propertyName.c_str(), true, subset.get()); });
    return static_cast<uint32_t>(values.size());
}

void ThemingItem::validateBucketNumber(DistinctValueCounts* counts)
{
    if (!schemaResolved())
        return;
    const uint32_t d = counts ? counts->of(*this) : getNumDistinctValuesFromDB();
    // With 10 buckets requested and 4 distinct values, 4 are used and 10 is remembered. If a later
    // check finds 7 values, 7 are used; at 12 the request of 10 is restored and the flag cleared.
    if (!bucketsReduced) {
        if (d < m_bucketCount) {
            requestedBuckets = m_bucketCount;
            m_bucketCount = d;
            bucketsReduced = true;
        }
    } else if (d < requestedBuckets) {
        m_bucketCount = d;
    } else {
        m_bucketCount = requestedBuckets;
        bucketsReduced = false;
    }
}

bool ThemingItem::bucketNumInvalid(uint32_t& requested)
{
    // The check runs again here, so the answer follows the current data at the price of a query.
    validateBucketNumber();
    requested = requestedBuckets;
    return bucketsReduced;
}

void ThemingItem::setMinMaxValue()
{
    // For a subset theme the limits cover only the selected features, so the classes divide the
    // range of the subset.
    VexaPtr<VexaFilter> subset(subsetFilter());
    withTable(
        [&](vexa::Table& table) { table.GetMinMax(m_minValue, m_maxValue, m_propertyName.c_str(), subset.get()); });
}

bool ThemingItem::refresh()
{
    if (m_database) {
        // Done before the outdated test, so that getColor compares objects with the current class
        // id even when nothing is recomputed.
        const int cls = m_database->GetClassID(m_className);
        if (cls >= 0)
            m_classID = static_cast<short>(cls);
    }
    if (!m_outdated)
        return false;
    if (!schemaResolved())
        return false;
    // The data may have changed since configure, and the bucket table below is sized from the
    // count this sets.
    validateBucketNumber();
    // Loads the whole class even for a subset theme, because the cached column is shared with
    // other themes. Without force a column already cached is not read again.
    if (m_cache)
        m_cache->prefetch(m_database, m_classID, {propertyIndex}, nullptr, false);
    if (isSubsetTheme()) {
        subsetFeatureIds.clear();
        VexaPtr<VexaFilter> subset(subsetFilter());
        withTable([&](vexa::Table& table) {
            TableQueryReset reset(table);
            if (idColumnIndex >= 0)
                table.SetDesiredFields(&idColumnIndex, 1);
            table.Query(subset.get(), nullptr, true);
            while (const vexa::Row* row = table.Next())
                subsetFeatureIds.push_back(idColumnIndex >= 0 ? (*row)[idColumnIndex].AsInt() : 0);
        });
        // getColor looks ids up by binary search, which needs them sorted.
        std::sort(subsetFeatureIds.begin(), subsetFeatureIds.end());
    }
    // The limits and the emptied, resized table must both be ready before update, which may read
    // the first and writes into the second.
    setMinMaxValue();
    bucketTable.reset(m_bucketCount);
    const bool result = update();
    // After a failed update the theme stays outdated, so the next refresh tries again.
    m_outdated = !result;
    return result;
}

Color4B ThemingItem::getColor(const ObjectInfo& object) const
{
    if (!m_enabled || object.classID() != m_classID || propertyIndex < 0)
        return Color4B();
    if (isSubsetTheme() && !std::binary_search(subsetFeatureIds.begin(), subsetFeatureIds.end(), object.featureID()))
        return Color4B();
    vexa::Value value;
    if (m_cache)
        m_cache->getValue(value, m_database.get(), m_classID, propertyIndex, object.featureID());
    const int bucket = bucketTable.bucketIndexOf(value);
    if (bucket < 0 || static_cast<size_t>(bucket) >= m_palette.size())
        return Color4B();
    Color4B color = m_palette[static_cast<size_t>(bucket)];
    if (m_alphaFactor >= 1.0f)
        return color;
    // Scales the palette colour's own alpha and rounds: 200 at a factor of 0.7 becomes 140.
    color.a = static_cast<unsigned char>(std::floor(static_cast<float>(color.a) * m_alphaFactor + 0.5f));
    return color;
}

Color4B ThemingItem::getColorAtIndex(uint32_t bucket) const
{
    if (bucket >= bucketTable.paletteIndex.size())
        return Color4B();
    const uint32_t slot = bucketTable.paletteIndex[bucket];
    return slot < m_palette.size() ? m_palette[slot] : Color4B();
}

void ThemingItem::setColorAtIndex(Color4B color, uint32_t bucket)
{
    if (bucket >= bucketTable.paletteIndex.size())
        return;
    // The colour belongs to the slot, so buckets that share a slot would change together.
    const uint32_t slot = bucketTable.paletteIndex[bucket];
    if (slot < m_palette.size())
        m_palette[slot] = color;
}

void ThemingItem::getRangeAtIndex(vexa::Value& low, vexa::Value& high, uint32_t bucket) const
{
    // Both ends are made undefined first, so a bucket out of range leaves no earlier values
    // behind.
    low.Invalidate();
    high.Invalidate();
    if (bucket >= getNumValidBuckets())
        return;
    low = bucketTable.bounds[bucket];
    // In individual mode the next bound is another value or the end mark, so low and high are the
    // same.
    high = bucketTable.individualMode() ? bucketTable.bounds[bucket] : bucketTable.bounds[bucket + 1];
}

bool ThemingItem::validateCurrentConfig() const
{
    // Stricter than ThemingConfig::validate, as a priority of 0 is refused too. After a bucket
    // reduction this is false until the palette has the reduced size.
    return m_uniqueID != 0 && !m_name.empty() && !m_className.empty() && !m_propertyName.empty() && m_priority != 0 &&
           m_bucketCount != 0 && m_palette.size() == m_bucketCount;
}

} // namespace zyl
