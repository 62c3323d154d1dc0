#pragma once

#include "pvcoreapi_export.h"

#include "BBox.h"
#include "IEnumerate.h"
#include "IEnumeration.h"
#include "Vec.h"

#include <cstdint>
#include <memory>
#include <string>

namespace zyl {

class Database;
class PropertyBag;
class SRSCoordSys;

namespace api {

class CoreCityModel;
class DataImporter;
class SelectionSet;

// One source of data for one feature class of a city model, stored in the
// model as one data-source record (zyl::DataSource). Every feature an
// import writes carries the configuration's GUID as its data-source id;
// that is how the configuration finds its features again.
//
// A struct: providers, importers, the user interface and scripts read and
// write the fields directly. Five kinds derive from it, each with its
// provider key, its settings (stored as property-bag text in the record's
// Config), its candidate target classes and its importer. Held by shared
// pointers made for the concrete kind (no virtual destructor). One thread
// uses a configuration at a time.
//
// Passwords: the record's connection string carries
// DataSource::CONNECTION_PASSWORD_SENTINEL in place of a password. The full
// string lives only in this process's credential cache, keyed by the
// configuration's GUID together with the connection string without its
// password, so two configurations never share an entry.
struct PVCOREAPI_EXPORT DataImportConfig {
    enum AnchorType : int32_t { LocalOrigin = 0, Center2D = 1, Center3D = 2, LowerLeftFront = 3 };

    explicit DataImportConfig(const CoreCityModel* model);
    DataImportConfig(const DataImportConfig&) = default;
    DataImportConfig& operator=(const DataImportConfig&) = default;

    // An empty configuration of the core application's kind of import
    // (ImportKinds) whose key equals the text exactly ("ZYL_VEXA_CFG",
    // "ZYL_YBX_CFG", "ZYL_LANDXML_CFG", "ZYL_RASTER_CFG", "ZYL_ZYLIC_CFG",
    // then the registered ones); empty for any other text, and without an
    // application.
    static std::shared_ptr<DataImportConfig> Create(const CoreCityModel* model, const wchar_t* providerKey);
    using Factory = std::shared_ptr<DataImportConfig> (*)(const CoreCityModel* model);
    // Adds a kind of import that only makes configurations to the core
    // application's, after the others; false when the key is taken or there
    // is no application. For tests and plug-ins.
    static bool RegisterKind(const wchar_t* providerKey, Factory factory);

    const CoreCityModel* cityModel() const { return m_cityModel; }
    Database* db() const { return m_db; }
    int64_t id() const { return m_id; }
    const wchar_t* guid() const { return m_guid.c_str(); }
    // The systems made from m_srcCoordSys and m_posCoordSys (cached by
    // text); empty when the text names none.
    const std::shared_ptr<SRSCoordSys>& srcCS() const;
    const std::shared_ptr<SRSCoordSys>& posCS() const;

    virtual const wchar_t* providerGuid() const = 0;
    // Null when never imported.
    virtual const wchar_t* getDateOfImport() const;
    virtual const char* sourceTypeName() const = 0;
    // Takes the first candidate class when no target class is set.
    virtual void setupDefaults();
    virtual int getGeoLocationCapabilities() const = 0;
    // Once imported only the current target class; else the kind's.
    virtual void potentialTargetClasses(IEnumerate<const wchar_t*>& sink) const;
    virtual bool isComplete() const;
    virtual bool hasBeenImported() const;
    virtual bool sourceAvailable() const = 0;
    // Inserts the record (the first time; m_id is set) or updates it; false
    // (with the reason logged) when the record is gone or cannot be written.
    virtual bool save() const;
    // Reads the record m_id (a positive id becomes m_id first); false (with
    // a warning) when there is no such record.
    virtual bool read(int64_t id);
    // Runs an import; false when incomplete or the run failed (the date of
    // import then stays, and a source stored for the run is removed again:
    // the model is as before). Each output may be null. updated counts the
    // earlier features written with other values, unchanged those found as
    // they were (DataImporter).
    virtual bool import(BBox<2, double>* affected, uint64_t* inserted, uint64_t* updated, uint64_t* removed,
                        uint64_t* unchanged = nullptr);
    // True when the last import stored its features but could not make
    // their version yet (DataImporter::versionMissing).
    bool versionMissing() const { return m_versionMissing; }
    virtual BBox<2, double> queryExtent() const;
    virtual BBox<3, double> srcExtent() const;
    // removeFeatures, then the record is deleted.
    virtual void remove(BBox<2, double>* affected, uint64_t* removed);
    // Deletes the source's features and, with them, its resource folder;
    // clears the date of import and saves.
    virtual void removeFeatures(BBox<2, double>* affected, uint64_t* removed);
    // Adds the source's features (those carrying its GUID) to the selection;
    // nothing when the model does not know the target class.
    virtual void addFeaturesTo(SelectionSet* set);
    virtual const wchar_t* getResourcePath() const;
    virtual const wchar_t* getAbsResourcePath() const;
    // Before an import writes: the folders it writes into (the source's
    // resource folder, and those of its kind) are made the model's own, a
    // link leading out of the model or anything but a folder on their way
    // set aside with a WARN (Database::OwnInternalResourceFolder), so that
    // nothing is written through a link elsewhere. False, with an ERROR,
    // when that cannot be done.
    virtual bool ownWriteFolders() const;
    // Why the files this source names cannot be read: one of them is a
    // FIFO, a device or a socket (reading it would wait for ever, or act on
    // the device), named with its kind; empty when each is a file or a
    // folder, or missing, or the source is none of files.
    std::wstring sourceFileProblem() const;
    virtual const wchar_t* detectCoordSysWktInSource() const;
    // The layer of a source file that holds several (a GeoPackage's table);
    // empty when the file is the source as a whole.
    virtual std::wstring sourceLayer() const { return std::wstring(); }
    virtual bool isFileBased() const = 0;
    virtual void getSourceFiles(IEnumerate<const wchar_t*>& sink) const = 0;
    virtual void setSourceFiles(IEnumeration<const wchar_t*>& files) = 0;
    // True when the source needs a password this process does not know;
    // user receives the user name when the string has one.
    virtual bool needsConnectionCredentials(std::wstring& user) const;
    virtual bool setConnectionCredentials(const std::wstring& user, const std::wstring& password);

    std::wstring m_name;
    std::wstring m_description;
    // Mutable: reading the credential cache restores the full string.
    mutable std::wstring m_connectionString;
    std::wstring m_targetClassName;
    std::wstring m_srcCoordSys;
    std::wstring m_posCoordSys;
    AnchorType m_anchorType = LocalOrigin;
    Vec<3, double> m_position;
    Vec<3, double> m_offset;
    Vec<3, double> m_rotation;
    Vec<3, double> m_scaling;
    int64_t m_renderPriority = 0;
    bool m_visible = true;
    std::wstring m_link;
    std::wstring m_toolTip;
    const CoreCityModel* m_cityModel = nullptr;
    Database* m_db = nullptr;
    mutable int64_t m_id = 0;
    std::wstring m_guid;
    std::wstring m_dateOfImport;
    mutable std::wstring m_resPath;
    mutable std::wstring m_absResPath;
    mutable std::wstring m_srcCSCacheText;
    mutable std::shared_ptr<SRSCoordSys> m_srcCSCache;
    mutable std::wstring m_posCSCacheText;
    mutable std::shared_ptr<SRSCoordSys> m_posCSCache;

    // The cache key of a connection string for this configuration.
    std::wstring credentialCacheKey() const;
    // The model database as the shared pointer the record accessors take.
    const std::shared_ptr<Database>& sharedDb() const;
    // While an import runs, save leaves the announcement of the updated
    // record to the end of the run: a record written inside the run's
    // transaction is announced once it committed.
    mutable bool m_announceAfterRun = false;
    bool m_versionMissing = false;

protected:
    ~DataImportConfig() = default;

    void refreshResPath() const;
    void logUFP(const std::shared_ptr<DataImporter>& importer, const std::wstring& previousDateOfImport);
    virtual void retrieveCachedConnectionCredentials() const;
    // The process-wide credential cache for other texts of a configuration
    // that hold a password (a configuration string): kept under a key of
    // the configuration (its GUID and the text as the record keeps it), so
    // that the full text lives in this process only.
    void cacheSecretText(const std::wstring& name, const std::wstring& full) const;
    // The full text cached for the text as the record keeps it; false when
    // this process has none.
    bool cachedSecretText(const std::wstring& name, const std::wstring& stored, std::wstring& full) const;
    virtual void potentialTargetClassesImpl(IEnumerate<const wchar_t*>& sink) const = 0;
    virtual std::shared_ptr<DataImporter> createImporter() const = 0;
    virtual void encode(PropertyBag& bag) const = 0;
    virtual bool decode(const PropertyBag& bag) = 0;
};

} // namespace api
} // namespace zyl
