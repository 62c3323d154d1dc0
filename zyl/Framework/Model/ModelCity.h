#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "pvframework_export.h"

#include "CoreCityModel.h"

#include "BBox.h"
#include "IEnumerate.h"
#include "VexaDateTime.h"

#include <QMetaType>
#include <QObject>
#include <QString>

#include <functional>
#include <map>
#include <memory>

namespace vexa {
class Database;
}

Q_DECLARE_INTERFACE(zyl::api::CoreCityModel, "zyl::api::CoreCityModel")

namespace zyl {

class Database;
class GenerationContext;
class GrafoGraphicsContext;
class ModelCity;
class SRSCoordSys;

// A sink of wide texts bound to a QString: the first text is stored
// (converted from its wide form) and the enumeration stops there. Texts of
// the core API reach the framework through it.
class PVFRAMEWORK_EXPORT StoreIntoQString : public IEnumerate<const wchar_t*> {
public:
    explicit StoreIntoQString(QString& target) : m_target(target) {}
    bool operator()(const wchar_t* const& text) override;

private:
    QString& m_target;
};

// The framework's object of one open city model: the core API's model
// (database, folders, model item) joined to Qt. Texts cross as QString,
// the core's notifications become signals, and Generate starts the
// generation of the model's tile cache or the refresh of changed regions.
//
// Made by the application (createCityModelInstance) whenever the core
// opens or creates a model; held by shared pointer (the document holds
// one, the core application a weak reference).
//
// Threads: a QObject of the GUI thread. The property getters and setters
// may run on any thread (the core part serialises them with its own lock).
// Generate called off the GUI thread runs its work on the GUI thread and
// waits for it: the view, the animation counter and the highlighting
// belong to that thread. The caller's GUI thread must keep processing
// events meanwhile (Async::WatchFuture with a mode other than 0).
class PVFRAMEWORK_EXPORT ModelCity : public QObject, public api::CoreCityModel {
    Q_OBJECT
    // qt_metacast("zyl::api::CoreCityModel") gives the core part.
    Q_INTERFACES(zyl::api::CoreCityModel)
    Q_PROPERTY(QString Name READ GetName WRITE SetName)
    Q_PROPERTY(QString Description READ GetDescription WRITE SetDescription)
    Q_PROPERTY(QString SkyTex READ GetSkyTex WRITE SetSkyTex)
    Q_PROPERTY(QString CityUri READ GetCityUri)
    Q_PROPERTY(QString CityDataFolder READ GetCityDataFolder)
    Q_PROPERTY(QString ResourceDataFolder READ GetResourceDataFolder)
    Q_PROPERTY(QString AssetsDataFolder READ GetAssetsDataFolder)
    Q_PROPERTY(QString StylesDataFolder READ GetStylesDataFolder)
    Q_PROPERTY(QString SkiesDataFolder READ GetSkiesDataFolder)
    Q_PROPERTY(QString CurrentProposal READ GetCurrentProposal)
    Q_PROPERTY(zyl::BBox2d Extent READ extentProperty WRITE setExtent)
    Q_PROPERTY(VexaDateTime GenerationTime READ getGenerationTime WRITE setGenerationTime)
    Q_PROPERTY(std::shared_ptr<zyl::SRSCoordSys> UserCS READ getUserCS WRITE setUserCS)
    Q_PROPERTY(zyl::Unit UnitSystem READ getUnitSystem WRITE setUnitSystem)
    Q_PROPERTY(zyl::api::CoreCityModel::SkyType SkyType READ getSkyType WRITE setSkyType)
    Q_PROPERTY(double MaxTileSize READ getMaxTileSize WRITE setMaxTileSize)

public:
    using RegionMap = std::map<short, BBox<2, double>>;

    // The calls into the tile generator that Generate makes; tests replace
    // them to see what Generate asks for. Unset members fall back to the
    // generator.
    struct GeneratorCalls {
        std::function<bool(const std::shared_ptr<GenerationContext>&, bool)> generateCity;
        std::function<void(int, GrafoGraphicsContext*, const RegionMap*)> refreshCity;
    };
    static void SetGeneratorCalls(const GeneratorCalls& calls);
    // The refresh type Generate always passes (tiles of the regions).
    static constexpr int RefreshTypeTiles = 2;

    ~ModelCity() override;

    // The model of the active document, its database and a pooled
    // connection to it (the caller owns one use: hand it to a
    // vexa::DbHandle). Only while a document is active.
    static const std::shared_ptr<ModelCity>& GetActiveCity();
    static const std::shared_ptr<Database>& GetActiveCityDb();
    static vexa::Database* GetActiveDBsPooledConnection();
    // True for a usable model name; otherwise false with the reason.
    static bool ValidateCityName(const QString& name, QString& error);

    virtual QString GetName() const;
    virtual void SetName(const QString& name);
    virtual QString GetDescription() const;
    virtual void SetDescription(const QString& description);
    virtual QString GetSkyTex() const;
    // Only a null QString stores NULL; an empty one stores an empty text.
    virtual void SetSkyTex(const QString& texture);
    virtual QString GetCurrentProposal() const;
    virtual QString GetCityUri() const;
    virtual QString GetCityDataFolder() const;
    virtual QString GetResourceDataFolder() const;
    virtual QString GetAssetsDataFolder() const;
    virtual QString GetStylesDataFolder() const;
    virtual QString GetSkiesDataFolder() const;
    // The application's built-in sky folder ("materials/Sky/" of the
    // resource folder); empty, with a WARN, when it cannot be reached.
    virtual QString SkyDirPathDefault() const;
    // Generates the whole tile cache (never generated, the extent changed
    // since, or no regions given) or refreshes the regions (class id to box
    // in database coordinates). start makes the generator start at once,
    // reset moves the active view to its home view point afterwards.
    virtual void Generate(const RegionMap* regions, bool start, bool reset);
    // Why the last Generate did not do its work, as the user is told it:
    // the whole cache could not be generated (the libraries' reason), a
    // model opened read-only, or (after a generation that started at once)
    // tiles that could not be made; empty after one that did.
    std::wstring GenerationProblem() const;
    // Whether the tiles the model has cannot be shown as they are: it was
    // generated and its tile cache is there, but without the mark that
    // every tile of it was made for the model as it is (an import or a
    // generation ended before its tiles were made, or they were made for
    // other layers). Nothing says which tiles are out of date: the whole
    // cache is made again (Generate without regions). False for a model
    // opened read-only, which is shown with the tiles it has.
    bool TilesNeedRemaking() const;
    // The folder of the model's tile cache (with its closing separator).
    std::wstring TileCacheFolder() const;
    virtual void FinishGeneration();
    virtual void signalBranchChange() const;

    void signalDataSourceChange(int64_t id, DataSourceChangeType kind) const override;

signals:
    void CityPropertyModified(const wchar_t* property);
    void DataSourceChanged(qint64 id, int kind);
    void CityGenerateStarted();
    void BranchChanged();

protected:
    friend class ZylApplication;
    ModelCity();
    void signalPropertyUpdate(const wchar_t* property) override;

private:
    BBox2d extentProperty() const { return getExtent(true); }
    void generateOnThisThread(const RegionMap* regions, bool start, bool reset);

    // Written by the GUI thread's generation, read after it by its caller.
    mutable std::mutex m_problemLock;
    std::wstring m_generationProblem;
};

} // namespace zyl

Q_DECLARE_METATYPE(zyl::BBox2d)
Q_DECLARE_METATYPE(std::shared_ptr<zyl::SRSCoordSys>)
Q_DECLARE_METATYPE(zyl::Unit)
Q_DECLARE_METATYPE(zyl::api::CoreCityModel::SkyType)
// The script layer declares the same type; one declaration per unit.
#ifndef PLENVIA_METATYPE_VEXADATETIME
#define PLENVIA_METATYPE_VEXADATETIME
Q_DECLARE_METATYPE(VexaDateTime)
#endif
