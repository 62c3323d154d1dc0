#pragma once

// The script class over one open city model: the stored properties of the
// model item, the model's folders, its city database and the export of
// parts of the model as a 3D model file. Scripts receive models from the
// application and hand them on to the import configurations.

#include "pvjavascript_export.h"

#include "BBox2d.h"
#include "Enums.h"
#include "Int64.h"
#include "JsDatabase.h"
#include "JsSelectionSet.h"
#include "ObjectWrapper.h"
#include "Vec3d.h"

#include <QDateTime>
#include <QString>
#include <QVector>

#include <memory>

struct VexaDateTime;

namespace zyl {
namespace api {
class CoreCityModel;
}
} // namespace zyl

namespace vlmr {
namespace js {

// The generation time of the core (a VexaDateTime) as a local date-time and
// back: whole seconds, milliseconds dropped; the unset time (-1 parts)
// reads as an invalid date-time.
PVJAVASCRIPT_EXPORT QDateTime GenerationTimeToQDateTime(const VexaDateTime& time);
PVJAVASCRIPT_EXPORT VexaDateTime GenerationTimeFromQDateTime(const QDateTime& time);

class PVJAVASCRIPT_EXPORT Model : public ObjectWrapper<Model, QObject> {
    Q_OBJECT
    Q_PROPERTY(QString Name READ GetName WRITE SetName)
    Q_PROPERTY(QString Description READ GetDescription WRITE SetDescription)
    Q_PROPERTY(QString UserCoordSysWkt READ GetUserCoordSysWkt WRITE SetUserCoordSysWkt)
    Q_PROPERTY(vlmr::js::BBox2d* Extent READ GetExtent WRITE SetExtent)
    Q_PROPERTY(QDateTime GenerationTime READ GetGenerationTime WRITE SetGenerationTime)
    Q_PROPERTY(double MaxTileSize READ GetMaxTileSize WRITE SetMaxTileSize)
    Q_PROPERTY(QString SkyTextureFileName READ GetSkyTextureFileName WRITE SetSkyTextureFileName)
    Q_PROPERTY(vlmr::js::Enums::Unit UnitSystem READ GetUnitSystem WRITE SetUnitSystem)
    Q_PROPERTY(vlmr::js::Enums::SkyType SkyType READ GetSkyType WRITE SetSkyType)
    Q_PROPERTY(vlmr::js::Database* Db READ GetDb)
    Q_PROPERTY(QString CoordSysWkt READ GetCoordSysWkt)
    Q_PROPERTY(QString ModelUri READ GetModelUri)
    Q_PROPERTY(QString ModelDataFolder READ GetModelDataFolder)
    Q_PROPERTY(QString ResourceDataFolder READ GetResourceDataFolder)
    Q_PROPERTY(QString AssetsDataFolder READ GetAssetsDataFolder)
    Q_PROPERTY(QString StylesDataFolder READ GetStylesDataFolder)
    Q_PROPERTY(QString SkiesDataFolder READ GetSkiesDataFolder)
    Q_PROPERTY(vlmr::js::Int64 BytesOnDisk READ GetBytesOnDisk)
    Q_PROPERTY(bool HasUserExtent READ HasUserExtent)
    Q_PROPERTY(bool HasGenerationTime READ HasGenerationTime)

public:
    // Keeps the model open (a strong reference) while the object lives.
    explicit Model(std::shared_ptr<zyl::api::CoreCityModel> model);
    ~Model() override;

    // The core model, without a reference of its own; valid while this
    // object lives.
    zyl::api::CoreCityModel* GetCityModel() const { return m_model.get(); }
    const std::shared_ptr<zyl::api::CoreCityModel>& cityModel() const { return m_model; }

    virtual QString GetName() const;
    virtual void SetName(const QString& value);
    virtual QString GetDescription() const;
    virtual void SetDescription(const QString& value);
    virtual QString GetUserCoordSysWkt() const;
    virtual void SetUserCoordSysWkt(const QString& value);
    virtual BBox2d* GetExtent() const;
    virtual void SetExtent(BBox2d* value);
    virtual QDateTime GetGenerationTime() const;
    virtual void SetGenerationTime(const QDateTime& value);
    virtual double GetMaxTileSize() const;
    virtual void SetMaxTileSize(double value);
    virtual QString GetSkyTextureFileName() const;
    virtual void SetSkyTextureFileName(const QString& value);
    virtual Enums::Unit GetUnitSystem() const;
    virtual void SetUnitSystem(Enums::Unit value);
    virtual Enums::SkyType GetSkyType() const;
    virtual void SetSkyType(Enums::SkyType value);
    virtual Database* GetDb() const;
    virtual QString GetCoordSysWkt() const;
    virtual QString GetModelUri() const;
    virtual QString GetModelDataFolder() const;
    virtual QString GetResourceDataFolder() const;
    virtual QString GetAssetsDataFolder() const;
    virtual QString GetStylesDataFolder() const;
    virtual QString GetSkiesDataFolder() const;
    virtual Int64 GetBytesOnDisk() const;
    virtual bool HasUserExtent() const;
    virtual bool HasGenerationTime() const;

public slots:
    // The selected features, in the system the core picks for their
    // extent; with textures unless exportTextures is false.
    virtual bool ExportModel(QString fileName, vlmr::js::SelectionSet* selectionSet, bool exportTextures);
    virtual bool ExportModel(QString fileName, vlmr::js::SelectionSet* selectionSet);
    // The features of the given classes inside extent, in the target
    // system, moved by offset (none: zero).
    virtual bool ExportModel(QString fileName, QVector<int> classIDs, vlmr::js::BBox2d* extent, QString targetCSwkt,
                             vlmr::js::Vec3d* offset);
    virtual bool ExportModel(QString fileName, QVector<int> classIDs, vlmr::js::BBox2d* extent, QString targetCSwkt);

private:
    // Runs a core accessor; an exception (a model without its model item)
    // becomes a script error with the exception's text.
    template <class F>
    auto guarded(F f) const -> decltype(f());

    std::shared_ptr<zyl::api::CoreCityModel> m_model;
};

} // namespace js
} // namespace vlmr
