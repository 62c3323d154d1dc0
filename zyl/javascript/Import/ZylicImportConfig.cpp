/*
 * Makes the exchange-format import a script type of its own while inheriting the property
 * accessors of VexaImportConfig. The wrapper template underneath is instantiated for
 * VexaImportConfig, so construction, conversion and registration are written out here for this
 * class. AddClass must run on an engine before its scripts can use the constructor by name.
 */
#include "ZylicImportConfig.h"

#include "Model.h"
#include "ScriptErrors.h"

#include "ZylicDataImportConfig.h"

#include <stdexcept>

namespace vlmr {
namespace js {

const QString ZylicImportConfig::EmptyModelText =
    QStringLiteral("Failed to create new ZylicImportConfig using an empty model");

namespace {
std::shared_ptr<zyl::api::ZylicDataImportConfig> NewZylicCoreConfig(Model* model)
{
    if (!model || !model->GetCityModel())
        throw std::runtime_error(ZylicImportConfig::EmptyModelText.toStdString());
    return std::make_shared<zyl::api::ZylicDataImportConfig>(model->GetCityModel());
}
} // namespace

ZylicImportConfig::ZylicImportConfig(std::shared_ptr<zyl::api::ZylicDataImportConfig> config)
    : VexaImportConfig(std::move(config))
{
}

// The protected default constructor of the base runs first and leaves the core configuration to
// this body, so no plain vector configuration is created along the way.
ZylicImportConfig::ZylicImportConfig(Model* model)
{
    m_core = NewZylicCoreConfig(model);
}

ZylicImportConfig::~ZylicImportConfig() = default;

QScriptValue ZylicImportConfig::ScriptCtor(QScriptContext* context, QScriptEngine* engine)
{
    Model* model = ModelArgument(context);
    if (!model)
        return ThrowTypeError(context, QStringLiteral("ZylicImportConfig"), {QStringLiteral("(Model)")});
    ZylicImportConfig* config = GuardScriptCall(context, static_cast<ZylicImportConfig*>(nullptr),
                                                [&] { return new ZylicImportConfig(model); });
    if (!config)
        return engine->uncaughtException();
    config->setEngine(engine);
    // Script ownership lets the engine's garbage collector delete the object, which has no other
    // owner here.
    return engine->newQObject(config, QScriptEngine::ScriptOwnership);
}

QScriptValue ZylicImportConfig::ToScriptValue(QScriptEngine* engine, ZylicImportConfig* const& object)
{
    if (!object)
        return QScriptValue(QScriptValue::NullValue);
    object->setEngine(engine);
    // With automatic ownership the script engine deletes the object only if it has no parent. An
    // existing wrapper made with the same settings is reused, so passing one object twice doesn't
    // give scripts two wrappers.
    return engine->newQObject(object, QScriptEngine::AutoOwnership, QScriptEngine::PreferExistingWrapperObject);
}

void ZylicImportConfig::FromScriptValue(const QScriptValue& value, ZylicImportConfig*& object)
{
    // The cast relies on this class having its own meta-object; values that hold no QObject give
    // null as well.
    object = value.isQObject() ? qobject_cast<ZylicImportConfig*>(value.toQObject()) : nullptr;
}

void ZylicImportConfig::AddClass(QScriptEngine* engine, QScriptValue parent, const QString& name)
{
    // The meta type id is registered once per process, whereas the conversions and the constructor
    // below belong to an engine and are set up on each call.
    static const int id = qRegisterMetaType<ZylicImportConfig*>("ZylicImportConfig*");
    (void)id;
    qScriptRegisterMetaType<ZylicImportConfig*>(engine, &ToScriptValue, &FromScriptValue, QScriptValue());
    QScriptValue constructor = engine->newFunction(&ScriptCtor, 0);
    parent.setProperty(name, engine->newQMetaObject(&staticMetaObject, constructor));
}

} // namespace js
} // namespace vlmr
