#pragma once

#include "pvcoreapi_export.h"

#include "BBox.h"
#include "IEnumerate.h"
#include "IEnumeration.h"
#include "UnitConverter.h"
#include "VexaDateTime.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace zyl {

class Database;
struct ModelExportConfig;
class SRSCoordSys;

namespace api {

class CoreApplication;
struct DataImportConfig;
struct NewCityModelConfig;

// One open city model: the model database, the model's folders, the
// properties of the model item (the one record that describes the model),
// the creation of new models on disk, and the import configurations stored
// in the model.
//
// Made only through the core application (open, create). The framework's
// subclass overrides the destructor and the two notification hooks.
//
// Locks: open, create and every property getter and setter hold the
// model's recursive lock; the core application's lock always comes first.
// The folders and the database pointer do not change after open, so the
// folder getters, Db, bytesOnDisk and the configuration listing take none.
class PVCOREAPI_EXPORT CoreCityModel {
public:
    enum SkyType { None = 0, Sphere = 1, Box = 2, Phys = 3 };
    enum DataSourceChangeType { DataSourceAdded = 0, DataSourceRemoved = 1, DataSourceChanged = 2 };

    virtual ~CoreCityModel();
    CoreCityModel(const CoreCityModel&) = delete;
    CoreCityModel& operator=(const CoreCityModel&) = delete;

    virtual const std::shared_ptr<Database>& Db() const;
    virtual bool getCityUri(IEnumerate<const wchar_t*>& sink) const;
    virtual bool getCityDataFolder(IEnumerate<const wchar_t*>& sink) const;
    virtual bool getResourceDataFolder(IEnumerate<const wchar_t*>& sink) const;
    virtual bool getAssetsDataFolder(IEnumerate<const wchar_t*>& sink) const;
    virtual bool getStylesDataFolder(IEnumerate<const wchar_t*>& sink) const;
    virtual bool getSkiesDataFolder(IEnumerate<const wchar_t*>& sink) const;

    // Properties of the model item. Getters throw std::runtime_error
    // "Could not access model item in database." when the model has none.
    // Text getters are false when the stored value is null. Setters write
    // null for a null text, an empty system and a generation time that is
    // not a full date and time, and notify only when a record changed.
    virtual bool getName(IEnumerate<const wchar_t*>& sink) const;
    virtual void setName(const wchar_t* name);
    virtual bool getDescription(IEnumerate<const wchar_t*>& sink) const;
    virtual void setDescription(const wchar_t* description);
    virtual bool hasUserExtent() const;
    // The stored extent; the flag is accepted for callers' sake (the data
    // library has one extent read).
    virtual BBox<2, double> getExtent(bool flag) const;
    virtual void setExtent(const BBox<2, double>& extent);
    virtual bool hasGenerationTime() const;
    virtual VexaDateTime getGenerationTime() const;
    virtual void setGenerationTime(const VexaDateTime& time);
    // The user's system; the model's own system when none (or an unreadable
    // one) is stored.
    virtual std::shared_ptr<SRSCoordSys> getUserCS() const;
    virtual void setUserCS(const std::shared_ptr<SRSCoordSys>& cs);
    virtual Unit getUnitSystem() const;
    virtual void setUnitSystem(Unit unit);
    virtual SkyType getSkyType() const;
    virtual void setSkyType(SkyType type);
    virtual bool getSkyTextureFileName(IEnumerate<const wchar_t*>& sink) const;
    virtual void setSkyTextureFileName(const wchar_t* name);
    virtual double getMaxTileSize() const;
    virtual void setMaxTileSize(double size);

    // The database file plus every file below the city data folder, hidden
    // files included.
    virtual int64_t bytesOnDisk() const;

    // The stored import configuration of that data-source record; empty
    // when there is none or its provider key is unknown.
    virtual std::shared_ptr<DataImportConfig> getDataImportConfig(int64_t id) const;
    // Every stored import configuration whose provider key is known, until
    // the sink returns false.
    virtual void getDataImportConfigs(IEnumerate<std::shared_ptr<DataImportConfig>>& sink) const;
    // Called by the import configurations after they inserted, removed or
    // updated their record; does nothing here.
    virtual void signalDataSourceChange(int64_t id, DataSourceChangeType type) const;

    // Exports the layers (ids consumed once) inside region (model
    // coordinates) as a 3D model in targetSystem, moved by offset: the city
    // generator runs over the region and hands its output to the installed
    // model exporter. False, with an ERROR and nothing written, for a
    // missing target, a missing, geographic or arbitrary target system, a
    // region that is not a box inside the model system's area, a region
    // that cannot be transformed, or no installed exporter. Takes no lock.
    virtual bool exportModel(const wchar_t* targetFile, IEnumeration<uint64_t>& layerIds, const BBox<2, double>& region,
                             const std::shared_ptr<SRSCoordSys>& targetSystem, const Vec<3, double>& offset,
                             bool option);

    // Exports the listed features of each class inside region (model
    // coordinates) as a 3D model in the best fitting UTM projection of the
    // region, centred on it (offset at the region's centre, z 0). False,
    // with an ERROR and nothing written, as the layer export.
    virtual bool exportModel(const wchar_t* targetFile, const std::map<short, std::vector<int64_t>>& featureIDs,
                             const BBox<2, double>& region, bool option);

    // True when the name is usable; otherwise the sink receives the reason.
    static bool ValidateCityName(const wchar_t* name, IEnumerate<const wchar_t*>& errors);

protected:
    friend class CoreApplication;

    CoreCityModel();

    virtual bool open(const wchar_t* path, const wchar_t* extra);
    // Creates the model database and its folders at path and opens it.
    // Refuses an existing path; a failure after the first file was written
    // removes what this call wrote, so a retry at the same path works.
    virtual bool create(const NewCityModelConfig& config, const wchar_t* path, const wchar_t* extra);
    // Called by the setters with the changed property's column name; does
    // nothing here.
    virtual void signalPropertyUpdate(const wchar_t* propertyName);
    // Fills config for an export to targetFile: the folder part of the
    // path, the search folders (resources, assets, the model's files) and
    // every class's display name under its class id.
    void setupYbxExport(ModelExportConfig& config, const wchar_t* targetFile, bool option,
                        const std::shared_ptr<SRSCoordSys>& targetSystem, const Vec<3, double>& offset) const;

private:
    // The model system when region is a box inside its area, else null with
    // the ERROR.
    std::shared_ptr<SRSCoordSys> exportModelSystem(const BBox<2, double>& region) const;
    // Runs the city generator over target (in the target system) into the
    // installed model exporter, for the chosen features of each class (all
    // of them when featureIDs is null); false, with an ERROR, when no
    // exporter is installed.
    bool runExport(const wchar_t* targetFile, bool option, const std::shared_ptr<SRSCoordSys>& modelSystem,
                   const std::shared_ptr<SRSCoordSys>& targetSystem, const BBox<2, double>& target,
                   const Vec<3, double>& offset, const std::vector<short>& classIDs,
                   const std::map<short, std::vector<int64_t>>* featureIDs) const;

    // Writes one column of the model item (null when isNull) and notifies.
    template <typename Set>
    void writeItem(const wchar_t* column, Set set);
    bool createSteps(const NewCityModelConfig& config, const std::wstring& path, const wchar_t* extra);

    std::wstring m_cityUri;
    std::shared_ptr<Database> m_db;
    std::wstring m_cityDataFolder;
    std::wstring m_resourceDataFolder;
    std::wstring m_assetsDataFolder;
    std::wstring m_stylesDataFolder;
    std::wstring m_skiesDataFolder;
    mutable std::recursive_mutex m_lock;
};

} // namespace api
} // namespace zyl
