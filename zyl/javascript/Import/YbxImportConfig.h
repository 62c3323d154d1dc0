#pragma once

// The script view of a YBX 3D model import: the orientation switches of the
// model file, the anchor by which it is placed, and Is3D, a flag of the
// script object alone (not stored) that keeps the height of the position on
// Import; without it the import places the model on the ground.

#include "pvjavascript_export.h"

#include "Enums.h"
#include "JsDataImportConfig.h"
#include "ObjectWrapper.h"

#include <memory>

namespace zyl {
namespace api {
struct YbxDataImportConfig;
}
} // namespace zyl

namespace vlmr {
namespace js {

class Model;

class PVJAVASCRIPT_EXPORT YbxImportConfig : public ObjectWrapperWithScriptCtor<YbxImportConfig, DataImportConfig> {
    Q_OBJECT
    Q_PROPERTY(bool InvertOrientation READ GetInvertOrientation WRITE SetInvertOrientation)
    Q_PROPERTY(bool InvertAxisSign READ GetInvertAxisSign WRITE SetInvertAxisSign)
    Q_PROPERTY(bool FlipYZ READ GetFlipYZ WRITE SetFlipYZ)
    Q_PROPERTY(bool Is3D READ GetIs3D WRITE SetIs3D)
    Q_PROPERTY(vlmr::js::Enums::AnchorType AnchorType READ GetAnchorType WRITE SetAnchorType)

public:
    static const QString EmptyModelText;

    explicit YbxImportConfig(std::shared_ptr<zyl::api::YbxDataImportConfig> config);
    // A null model throws std::runtime_error with EmptyModelText.
    explicit YbxImportConfig(Model* model);
    ~YbxImportConfig() override;

    static QScriptValue ScriptCtor(QScriptContext* context, QScriptEngine* engine);

    virtual bool GetInvertOrientation() const;
    virtual void SetInvertOrientation(bool value);
    virtual bool GetInvertAxisSign() const;
    virtual void SetInvertAxisSign(bool value);
    virtual bool GetFlipYZ() const;
    virtual void SetFlipYZ(bool value);
    virtual bool GetIs3D() const { return m_is3D; }
    virtual void SetIs3D(bool value) { m_is3D = value; }
    virtual Enums::AnchorType GetAnchorType() const;
    // 0..3, else the type error naming "SetAnchorType" (nothing changes).
    virtual void SetAnchorType(Enums::AnchorType value);

public slots:
    // Without Is3D the position's z becomes NaN (kept in the configuration)
    // before the import runs.
    QScriptValue Import() override;

private:
    zyl::api::YbxDataImportConfig& ybx() const;
    bool m_is3D = false;
};

} // namespace js
} // namespace vlmr
