#pragma once

// The script view of an exchange-format (".pvx") import: a vector import
// configuration of its own kind, with nothing added for scripts; what sets
// it apart (its key, defaults and importer) lives in the core configuration.

#include "pvjavascript_export.h"

#include "VexaImportConfig.h"

#include <memory>

namespace zyl {
namespace api {
struct ZylicDataImportConfig;
}
} // namespace zyl

namespace vlmr {
namespace js {

class Model;

class PVJAVASCRIPT_EXPORT ZylicImportConfig : public VexaImportConfig {
    // A meta-object of its own so that "ZylicImportConfig*" is a type apart
    // from "VexaImportConfig*"; it adds no property and no slot.
    Q_OBJECT

public:
    static const QString EmptyModelText;

    explicit ZylicImportConfig(std::shared_ptr<zyl::api::ZylicDataImportConfig> config);
    // A null model throws std::runtime_error with EmptyModelText.
    explicit ZylicImportConfig(Model* model);
    ~ZylicImportConfig() override;

    static QScriptValue ScriptCtor(QScriptContext* context, QScriptEngine* engine);
    static QScriptValue ToScriptValue(QScriptEngine* engine, ZylicImportConfig* const& object);
    // Null for anything but a ZylicImportConfig (a plain VexaImportConfig too).
    static void FromScriptValue(const QScriptValue& value, ZylicImportConfig*& object);
    // "ZylicImportConfig*" and the constructor as parent's property name.
    static void AddClass(QScriptEngine* engine, QScriptValue parent, const QString& name);
};

} // namespace js
} // namespace vlmr
