#pragma once

// The script view of a vector import configuration (one feature class of a
// source read through the data access layer): the source connection, the
// filter and height expressions, the Z handling, the mapping script and the
// source database, over a shared core configuration. ZylicImportConfig, the
// exchange-format kind, is one of these too.

#include "pvjavascript_export.h"

#include "Enums.h"
#include "JsDataImportConfig.h"
#include "ObjectWrapper.h"

#include <memory>

namespace zyl {
namespace api {
struct VexaDataImportConfig;
}
} // namespace zyl

namespace vlmr {
namespace js {

class Model;
class VexaDatabase;

class PVJAVASCRIPT_EXPORT VexaImportConfig : public ObjectWrapperWithScriptCtor<VexaImportConfig, DataImportConfig> {
    Q_OBJECT
    Q_PROPERTY(QString SrcProviderName READ GetSrcProviderName WRITE SetSrcProviderName)
    Q_PROPERTY(QString SrcConfigString READ GetSrcConfigString WRITE SetSrcConfigString)
    Q_PROPERTY(QString SrcFeatureClassName READ GetSrcFeatureClassName WRITE SetSrcFeatureClassName)
    Q_PROPERTY(QString SrcFilterExpression READ GetSrcFilterExpression WRITE SetSrcFilterExpression)
    Q_PROPERTY(QString SrcGeometryZExpression READ GetSrcGeometryZExpression WRITE SetSrcGeometryZExpression)
    Q_PROPERTY(QString PropertyMapping READ GetPropertyMapping WRITE SetPropertyMapping)
    Q_PROPERTY(QString ImportScript READ GetImportScript WRITE SetImportScript)
    Q_PROPERTY(bool ClosedLinesToPolygons READ GetClosedLinesToPolygons WRITE SetClosedLinesToPolygons)
    Q_PROPERTY(vlmr::js::Enums::ZHandling ZHandling READ GetZHandling WRITE SetZHandling)
    Q_PROPERTY(vlmr::js::VexaDatabase* SrcDb READ GetSrcDb)
    Q_PROPERTY(bool IsContourData READ GetIsContourData)

public:
    static const QString EmptyModelText;

    // Shares config (not null).
    explicit VexaImportConfig(std::shared_ptr<zyl::api::VexaDataImportConfig> config);
    // A new core vector configuration of the model; a null model throws
    // std::runtime_error with EmptyModelText.
    explicit VexaImportConfig(Model* model);
    ~VexaImportConfig() override;

    // new vlmr.VexaImportConfig(model): exactly one Model, else the type
    // error with the candidate "(Model)".
    static QScriptValue ScriptCtor(QScriptContext* context, QScriptEngine* engine);

    virtual QString GetSrcProviderName() const;
    virtual void SetSrcProviderName(const QString& value);
    virtual QString GetSrcConfigString() const;
    virtual void SetSrcConfigString(const QString& value);
    virtual QString GetSrcFeatureClassName() const;
    virtual void SetSrcFeatureClassName(const QString& value);
    virtual QString GetSrcFilterExpression() const;
    virtual void SetSrcFilterExpression(const QString& value);
    virtual QString GetSrcGeometryZExpression() const;
    virtual void SetSrcGeometryZExpression(const QString& value);
    // The stored mapping script.
    virtual QString GetPropertyMapping() const;
    virtual void SetPropertyMapping(const QString& value);
    virtual Enums::ZHandling GetZHandling() const;
    // 0..2, else the type error naming "SetZHandling" (nothing changes).
    virtual void SetZHandling(Enums::ZHandling value);
    // Writes the stored script; reads the effective one (the stored script,
    // else the one generated from the property mappings).
    virtual void SetImportScript(const QString& value);
    virtual QString GetImportScript() const;
    virtual void SetClosedLinesToPolygons(bool value);
    virtual bool GetClosedLinesToPolygons() const;
    // A new database over a pooled connection to the source; null when the
    // source cannot be reached.
    virtual VexaDatabase* GetSrcDb() const;
    virtual bool GetIsContourData() const;

protected:
    VexaImportConfig();
    zyl::api::VexaDataImportConfig& vexaCore() const;
};

} // namespace js
} // namespace vlmr
