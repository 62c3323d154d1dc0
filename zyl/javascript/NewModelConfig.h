#pragma once

// The parameters of a new city model as scripts fill them (new
// vlmr.NewModelConfig()); the application hands the core configuration to
// the model creation, which checks every value. Nothing is checked here.

#include "pvjavascript_export.h"

#include "BBox2d.h"
#include "ObjectWrapper.h"

#include "NewCityModelConfig.h"

#include <QDateTime>
#include <QString>

namespace vlmr {
namespace js {

class PVJAVASCRIPT_EXPORT NewModelConfig : public ObjectWrapperWithScriptCtor<NewModelConfig, QObject> {
    Q_OBJECT
    Q_PROPERTY(QString SchemaTemplateUri READ GetSchemaTemplateUri WRITE SetSchemaTemplateUri)
    Q_PROPERTY(QString Name READ GetName WRITE SetName)
    Q_PROPERTY(QString Description READ GetDescription WRITE SetDescription)
    Q_PROPERTY(QString CoordSysWkt READ GetCoordSysWkt WRITE SetCoordSysWkt)
    Q_PROPERTY(vlmr::js::BBox2d* Extent READ GetExtent WRITE SetExtent)
    Q_PROPERTY(QDateTime GenerationTime READ GetGenerationTime WRITE SetGenerationTime)

public:
    NewModelConfig();
    ~NewModelConfig() override;

    const zyl::api::NewCityModelConfig& config() const { return m_config; }

    virtual QString GetSchemaTemplateUri() const;
    virtual void SetSchemaTemplateUri(const QString& value);
    virtual QString GetName() const;
    virtual void SetName(const QString& value);
    virtual QString GetDescription() const;
    virtual void SetDescription(const QString& value);
    virtual QString GetCoordSysWkt() const;
    virtual void SetCoordSysWkt(const QString& value);
    virtual BBox2d* GetExtent() const;
    // A null box makes the extent empty again.
    virtual void SetExtent(BBox2d* value);
    virtual QDateTime GetGenerationTime() const;
    virtual void SetGenerationTime(const QDateTime& value);

private:
    zyl::api::NewCityModelConfig m_config;
};

} // namespace js
} // namespace vlmr
