#pragma once

#include "pvcoreapi_export.h"

#include "Color4B.h"
#include "CityDatabase.h"
#include "ColumnDef.h"
#include "Database.h"
#include "DbHandle.h"
#include "ObjectInfo.h"
#include "ThemingBuckets.h"
#include "ThemingConfig.h"
#include "Value.h"

#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

class VexaFilter;

namespace vexa {
class Table;
}

namespace zyl {

class Database;
class ThemingCache;

// One theme: colours the features of one class by the value of one
// property. The values are divided into buckets (the bucket table); each
// bucket owns one palette colour. The six classifications derive from this
// class and fill the bucket table in update. Themes are made only through
// ThemingFactory::Create.
//
// A whole-class theme classifies and colours every feature of its class; a
// subset theme (subset name and subset expression both set) only the
// features its filter expression selects.
//
// No lock: the theme editor may refresh a new theme on a worker thread while
// it waits; otherwise themes live on the GUI thread.
class PVCOREAPI_EXPORT ThemingItem {
public:
    ThemingItem(const ThemingItem&) = default;
    ThemingItem& operator=(const ThemingItem&) = default;
    virtual ~ThemingItem();

    // The colour of one feature; the empty colour when the theme does not
    // colour it. Needs no database access.
    virtual Color4B getColor(const ObjectInfo& object) const;
    virtual bool validateCurrentConfig() const;

    // The numbers of distinct values that configure() checks bucket counts
    // against, looked up once per class, property and subset for themes made
    // together (a theme file read): one query each, not one per theme. One
    // thread at a time.
    class PVCOREAPI_EXPORT DistinctValueCounts {
    public:
        uint32_t of(const ThemingItem& theme);

    private:
        std::map<std::tuple<short, std::wstring, std::wstring>, uint32_t> m_counts;
    };

    void configure(const ThemingConfig& config, DistinctValueCounts* counts = nullptr);
    void getConfig(ThemingConfig& config) const;
    // Recomputes the bucket table when outdated; false when there was
    // nothing to do or the classification failed (the theme stays outdated).
    bool refresh();

    void validateBucketNumber(DistinctValueCounts* counts = nullptr);
    // True when fewer buckets than requested are in use; requested gets the
    // number asked for.
    bool bucketNumInvalid(uint32_t& requested);
    uint32_t getNumDistinctValuesFromDB() const;

    Color4B getColorAtIndex(uint32_t bucket) const;
    void setColorAtIndex(Color4B color, uint32_t bucket);
    void getRangeAtIndex(vexa::Value& low, vexa::Value& high, uint32_t bucket) const;
    uint32_t getNumValidBuckets() const { return static_cast<uint32_t>(bucketTable.paletteIndex.size()); }
    void setColorTable(const std::vector<Color4B>& colors) { m_palette = colors; }
    const std::vector<Color4B>& getColorTable() const { return m_palette; }
    uint16_t transparencyInPercent() const;
    bool isSubsetTheme() const { return !m_subsetName.empty() && !m_subsetExpr.empty(); }

    int64_t uniqueID() const { return m_uniqueID; }
    short classID() const { return m_classID; }
    uint32_t priority() const { return m_priority; }
    void setPriority(uint32_t priority) { m_priority = priority; }
    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }
    const std::shared_ptr<Database>& getDatabase() const { return m_database; }
    const std::wstring& name() const { return m_name; }
    void setName(const std::wstring& name) { m_name = name; }
    const std::wstring& className() const { return m_className; }
    const std::wstring& propertyName() const { return m_propertyName; }
    const std::wstring& subsetPath() const { return m_subsetPath; }
    ThemingDistributionType type() const { return m_type; }
    float commonAlphaFactor() const { return m_alphaFactor; }
    bool outdated() const { return m_outdated; }
    void setOutdated(bool outdated) { m_outdated = outdated; }
    ColorUtil::EColorPaletteType paletteType() const { return m_paletteType; }
    void setPaletteType(ColorUtil::EColorPaletteType type) { m_paletteType = type; }
    vexa::ColumnDef::DataType vexaDataType() const { return m_dataType; }
    uint32_t bucketCount() const { return m_bucketCount; }
    const ThemingBuckets& buckets() const { return bucketTable; }
    const vexa::Value& minValue() const { return m_minValue; }
    const vexa::Value& maxValue() const { return m_maxValue; }

protected:
    ThemingItem(const std::shared_ptr<Database>& database, const std::shared_ptr<ThemingCache>& cache,
                ThemingDistributionType type);

    // Fills bucketTable (already reset to the bucket count in force).
    virtual bool update() = 0;
    void setMinMaxValue();

    // The parsed subset filter of a subset theme (caller's reference), or
    // null. An expression that does not parse selects nothing.
    VexaFilter* subsetFilter() const;
    // Runs f(table) on the calling thread's pooled connection, which goes
    // back on every path.
    template <class F>
    void withTable(F f) const
    {
        vexa::DbHandle handle(m_database->GetPooledConnection());
        if (!handle)
            throw std::runtime_error("no connection to the city model database");
        f((*static_cast<vexa::Database*>(handle))[m_classID]);
    }

    ThemingBuckets bucketTable;
    std::vector<int64_t> subsetFeatureIds;
    int32_t propertyIndex = -1;
    int32_t idColumnIndex = -1;
    bool bucketsReduced = false;
    uint32_t requestedBuckets = 0;
    vexa::Value m_minValue;
    vexa::Value m_maxValue;
    uint32_t m_bucketCount = 0;
    std::wstring m_propertyName;

private:
    bool schemaResolved() const;

    std::shared_ptr<Database> m_database;
    short m_classID = 0;
    uint32_t m_priority = 0;
    bool m_enabled = false;
    int64_t m_uniqueID;
    std::shared_ptr<ThemingCache> m_cache;
    std::wstring m_className;
    ThemingDistributionType m_type;
    std::wstring m_name;
    std::wstring m_subsetPath;
    std::wstring m_subsetName;
    std::wstring m_subsetExpr;
    float m_alphaFactor = 1.0f;
    ColorUtil::EColorPaletteType m_paletteType = ColorUtil::HSV_CCW;
    std::vector<Color4B> m_palette;
    bool m_outdated = true;
    vexa::ColumnDef::DataType m_dataType = vexa::ColumnDef::String;
};

} // namespace zyl
