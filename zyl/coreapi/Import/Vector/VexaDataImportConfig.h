#pragma once

#include "DataImportConfig.h"

#include "UnitConverter.h"

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace vexa {
class Database;
class TableDef;
} // namespace vexa

namespace zyl {
namespace api {

// Vector data read through the Vexa data access layer: one feature class of
// one source (a file or a database connection) mapped onto one feature
// class of the model. Adds the source connection, the source class, a row
// filter, Z handling, the property mappings (or a mapping script that
// replaces them) and the test of connection credentials.
//
// For file sources the connection string begins with "File=" or
// "DefaultFileLocation=", then the path between double quotes, then further
// parameters; for files read through GDAL's own formats ("Tesmo.OGR") it is
// the file's path alone.
struct PVCOREAPI_EXPORT VexaDataImportConfig : DataImportConfig {
    enum ZHandling : int32_t { KeepZ = 0, IgnoreZ = 1, ReplaceZ = 2 };

    // One mapped source expression with the unit of its values. Stored as
    // the expression, ";" and the unit's number ("NAME;2").
    struct PVCOREAPI_EXPORT SrcExpr {
        std::wstring m_expression;
        Unit m_unit = Undefined;

        std::wstring encode() const;
        // Split at the last ";"; without one the whole text is the
        // expression and the unit stays. The unit is clamped to 0..12.
        void decode(const std::wstring& text);
        // The expression becomes the identifier text of that column name
        // (quoted where the expression syntax needs it).
        void setAttribute(const wchar_t* propertyName);
    };

    explicit VexaDataImportConfig(const CoreCityModel* model);
    VexaDataImportConfig(const VexaDataImportConfig& other);
    VexaDataImportConfig& operator=(const VexaDataImportConfig& other);
    ~VexaDataImportConfig();

    static const wchar_t* PROVIDER_GUID() { return L"ZYL_VEXA_CFG"; }

    const wchar_t* providerGuid() const override { return PROVIDER_GUID(); }
    const char* sourceTypeName() const override { return "Vector"; }
    int getGeoLocationCapabilities() const override { return 383; }
    bool isComplete() const override;
    bool sourceAvailable() const override;
    const wchar_t* detectCoordSysWktInSource() const override;
    // The source class without its schema.
    std::wstring sourceLayer() const override;
    bool isFileBased() const override;
    void getSourceFiles(IEnumerate<const wchar_t*>& sink) const override;
    void setSourceFiles(IEnumeration<const wchar_t*>& files) override;
    // Also when the configuration string's password is not known here.
    bool needsConnectionCredentials(std::wstring& user) const override;
    // Tests the credentials on a real connection; the connection string
    // (and the configuration string, when its password is the one not
    // known) takes them only when it opens.
    bool setConnectionCredentials(const std::wstring& user, const std::wstring& password) override;
    // With no target class set: the candidate class named like the source
    // class (without schema prefix, any letter case), else none, so that no
    // layer is taken silently as terrain (the first candidate).
    void setupDefaults() override;
    // True when the target is the terrain surface class.
    virtual bool isContourData() const;

    // How every front end (the windows, the scripts, plenvia-city) sets up a
    // vector source by its names. With no target class set: the model's
    // feature class named like the source class (any letter case), else the
    // first class of ClassHints whose words the source class's name (in
    // lower case) contains and the model has. Then each source attribute
    // whose name is a column of the target class (any letter case), or an
    // alias of one (ColumnAliases), or that name cut to a shapefile's 10
    // characters ("descriptio", "building_h": the one column or alias it
    // begins), is mapped to that column unless it is
    // mapped already; identity, geometry and bookkeeping columns ("FeatId",
    // "Geometry", "DataSourceID") stay the import's own.
    void mapByNames();
    // The classes a vector layer's name suggests, tried in order: the words
    // (lower case) and the class name.
    static const std::vector<std::pair<std::vector<std::wstring>, std::wstring>>& ClassHints();
    // Source attribute names (lower case) that feed a model column of
    // another name.
    static const std::map<std::wstring, std::wstring>& ColumnAliases();
    // The model's feature class of that name in any letter case; empty when
    // it has none.
    static std::wstring FindFeatureClass(const Database& db, const std::wstring& name);
    // The names of the model's feature classes in schema order, joined by
    // ", " (what an import can be sent to); empty for a model without any.
    static std::wstring FeatureClassNames(const Database& db);

    // A pooled read-only connection of the calling thread to the source, or null;
    // the caller gives it back (vexa::DbPool::ReleaseConnection or a
    // vexa::DbHandle).
    vexa::Database* srcDb() const;
    // The schema of the source class, cached by the four source texts;
    // never null, empty when the class cannot be found.
    const vexa::TableDef* srcTable() const;
    // True when the script was made from the mappings, false when it is the
    // stored script.
    bool getScript(std::wstring& script) const;

    std::wstring m_srcProviderName;
    std::wstring m_srcConfigString;
    std::wstring m_srcFeatureClassName;
    std::wstring m_srcFilterExpression;
    ZHandling m_zHandling = KeepZ;
    std::wstring m_srcGeometryZExpression;
    bool m_closedLinesToPolygons = false;
    std::map<std::wstring, SrcExpr> m_propertyMappings;
    std::wstring m_script;

protected:
    void potentialTargetClassesImpl(IEnumerate<const wchar_t*>& sink) const override;
    std::shared_ptr<DataImporter> createImporter() const override;
    void encode(PropertyBag& bag) const override;
    bool decode(const PropertyBag& bag) override;

private:
    // The four texts the cached table was found with, and the table.
    mutable std::wstring m_cacheConnection;
    mutable std::wstring m_cacheProvider;
    mutable std::wstring m_cacheConfig;
    mutable std::wstring m_cacheClass;
    mutable std::unique_ptr<vexa::TableDef> m_srcTableCache;
    mutable std::wstring m_detectedWkt;
};

} // namespace api
} // namespace zyl
