/*
 * Lets scripts create and edit the settings of a LandXML import. ScriptCtor builds a new core
 * configuration from a Model, while C++ code can wrap an existing shared one. The property
 * accessors then reach that object through landXml(), converting strings and enum values on the
 * way, so no second copy of the settings is kept here.
 */
#include "LandXMLImportConfig.h"

#include "Model.h"
#include "ScriptErrors.h"

#include "LandXmlDataImportConfig.h"

#include <stdexcept>

namespace vlmr {
namespace js {

const QString LandXMLImportConfig::EmptyModelText =
    QStringLiteral("Failed to create new LandXMLImportConfig using an empty model");

namespace {
std::shared_ptr<zyl::api::LandXmlDataImportConfig> NewLandXmlCoreConfig(Model* model)
{
    // A non-null Model is not enough: one whose GetCityModel() gives null throws as well.
    if (!model || !model->GetCityModel())
        throw std::runtime_error(LandXMLImportConfig::EmptyModelText.toStdString());
    return std::make_shared<zyl::api::LandXmlDataImportConfig>(model->GetCityModel());
}
} // namespace

LandXMLImportConfig::LandXMLImportConfig(std::shared_ptr<zyl::api::LandXmlDataImportConfig> config)
{
    m_core = std::move(config);
}

LandXMLImportConfig::LandXMLImportConfig(Model* model)
{
    m_core = NewLandXmlCoreConfig(model);
}

LandXMLImportConfig::~LandXMLImportConfig() = default;

QScriptValue LandXMLImportConfig::ScriptCtor(QScriptContext* context, QScriptEngine* engine)
{
    Model* model = ModelArgument(context);
    if (!model)
        return ThrowTypeError(context, QStringLiteral("LandXMLImportConfig"), {QStringLiteral("(Model)")});
    // The constructor can throw, so it runs under GuardScriptCall with null as the fallback. On
    // null the engine's uncaught exception is returned instead of an object.
    LandXMLImportConfig* config = GuardScriptCall(context, static_cast<LandXMLImportConfig*>(nullptr),
                                                  [&] { return new LandXMLImportConfig(model); });
    return config ? NewScriptObject(engine, config) : engine->uncaughtException();
}

zyl::api::LandXmlDataImportConfig& LandXMLImportConfig::landXml() const
{
    // The downcast holds because both constructors put a LandXmlDataImportConfig into m_core,
    // which must not be null here.
    return static_cast<zyl::api::LandXmlDataImportConfig&>(*m_core);
}

QString LandXMLImportConfig::GetStyle() const
{
    return QString::fromStdWString(landXml().m_style);
}
void LandXMLImportConfig::SetStyle(const QString& value)
{
    landXml().m_style = value.toStdWString();
}

QStringList LandXMLImportConfig::GetSourceIdentifiers() const
{
    QStringList out;
    for (const std::wstring& id : landXml().m_sourceIdentifiers)
        out << QString::fromStdWString(id);
    return out;
}

void LandXMLImportConfig::SetSourceIdentifiers(const QStringList& value)
{
    for (const QString& id : value)
        landXml().m_sourceIdentifiers.push_back(id.toStdWString());
}

Enums::LandXMLType LandXMLImportConfig::GetLandXMLType() const
{
    // The two enums are matched by number alone, so their values must stay aligned: a core 2 reads
    // as script 2.
    return static_cast<Enums::LandXMLType>(static_cast<int>(landXml().m_sourceType));
}

void LandXMLImportConfig::SetLandXMLType(Enums::LandXMLType value)
{
    if (!Enums::IsValidEnum(value)) {
        ThrowTypeError(QStringLiteral("SetLandXMLType"), {QStringLiteral("(zyl.Enums.LandXMLType)")});
        return;
    }
    landXml().m_sourceType = static_cast<zyl::api::LandXmlDataImportConfig::LandXMLType>(static_cast<int>(value));
}

} // namespace js
} // namespace vlmr
