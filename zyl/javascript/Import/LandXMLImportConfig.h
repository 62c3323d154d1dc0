#pragma once

// The script view of a LandXML import: which kind of element it imports
// (surfaces, corridors, parcels, pipes, structures), the identifiers of the
// elements, and the style given to the imported features.

#include "pvjavascript_export.h"

#include "Enums.h"
#include "JsDataImportConfig.h"
#include "ObjectWrapper.h"

#include <QStringList>

#include <memory>

namespace zyl {
namespace api {
struct LandXmlDataImportConfig;
}
} // namespace zyl

namespace vlmr {
namespace js {

class Model;

class PVJAVASCRIPT_EXPORT LandXMLImportConfig
    : public ObjectWrapperWithScriptCtor<LandXMLImportConfig, DataImportConfig> {
    Q_OBJECT
    Q_PROPERTY(QString Style READ GetStyle WRITE SetStyle)
    Q_PROPERTY(QStringList SourceIdentifiers READ GetSourceIdentifiers WRITE SetSourceIdentifiers)
    Q_PROPERTY(vlmr::js::Enums::LandXMLType LandXMLType READ GetLandXMLType WRITE SetLandXMLType)

public:
    static const QString EmptyModelText;

    explicit LandXMLImportConfig(std::shared_ptr<zyl::api::LandXmlDataImportConfig> config);
    // A null model throws std::runtime_error with EmptyModelText.
    explicit LandXMLImportConfig(Model* model);
    ~LandXMLImportConfig() override;

    static QScriptValue ScriptCtor(QScriptContext* context, QScriptEngine* engine);

    virtual QString GetStyle() const;
    virtual void SetStyle(const QString& value);
    virtual QStringList GetSourceIdentifiers() const;
    // Appends the identifiers to the stored ones (the stored list is not
    // emptied first: writing back what was read doubles the list).
    virtual void SetSourceIdentifiers(const QStringList& value);
    virtual Enums::LandXMLType GetLandXMLType() const;
    // 0..4, else the type error naming "SetLandXMLType" (nothing changes).
    virtual void SetLandXMLType(Enums::LandXMLType value);

private:
    zyl::api::LandXmlDataImportConfig& landXml() const;
};

} // namespace js
} // namespace vlmr
