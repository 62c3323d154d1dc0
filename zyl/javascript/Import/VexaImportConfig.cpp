/*
 * Gives scripts property access to one shared core vector import configuration. The wrapper keeps
 * no copy of the settings: its accessors convert between Qt and core types and work directly on
 * the core object, so a write shows at once to whoever else holds that object. The constructors
 * place the core object in the inherited m_core, and vexaCore() casts it back for the accessors.
 * Plain field access runs bare, while calls that make the core do work (building the script,
 * reaching the source, testing for contours) go through GuardScriptCall with a fallback result.
 */
#include "VexaImportConfig.h"

#include "Model.h"
#include "ScriptErrors.h"
#include "VexaDb.h"

#include "VexaDataImportConfig.h"

#include <stdexcept>

namespace vlmr {
namespace js {

const QString VexaImportConfig::EmptyModelText =
    QStringLiteral("Failed to create new VexaImportConfig using an empty model");

namespace {
std::shared_ptr<zyl::api::VexaDataImportConfig> NewVexaCoreConfig(Model* model)
{
    // A model without a city model is refused just like a null one, because the core configuration
    // is built on the city model.
    if (!model || !model->GetCityModel())
        throw std::runtime_error(VexaImportConfig::EmptyModelText.toStdString());
    return std::make_shared<zyl::api::VexaDataImportConfig>(model->GetCityModel());
}
} // namespace

// Leaves the core configuration to the derived class, as ZylicImportConfig does with its own kind.
// m_core must be assigned before an accessor runs, since vexaCore() dereferences it without a
// check.
VexaImportConfig::VexaImportConfig() = default;

VexaImportConfig::VexaImportConfig(std::shared_ptr<zyl::api::VexaDataImportConfig> config)
{
    m_core = std::move(config);
}

VexaImportConfig::VexaImportConfig(Model* model)
{
    m_core = NewVexaCoreConfig(model);
}

VexaImportConfig::~VexaImportConfig() = default;

QScriptValue VexaImportConfig::ScriptCtor(QScriptContext* context, QScriptEngine* engine)
{
    Model* model = ModelArgument(context);
    if (!model)
        return ThrowTypeError(context, QStringLiteral("VexaImportConfig"), {QStringLiteral("(Model)")});
    // The constructor can still throw for a Model that has no city model. The guard then yields
    // null, and the pending script exception is returned in place of an object.
    VexaImportConfig* config =
        GuardScriptCall(context, static_cast<VexaImportConfig*>(nullptr), [&] { return new VexaImportConfig(model); });
    return config ? NewScriptObject(engine, config) : engine->uncaughtException();
}

zyl::api::VexaDataImportConfig& VexaImportConfig::vexaCore() const
{
    // The cast is unchecked and rests on the constructors, which store a VexaDataImportConfig or,
    // through ZylicImportConfig, a type derived from it. A const method can hand out a mutable
    // reference because the constness of the pointer doesn't extend to the object it points to.
    return static_cast<zyl::api::VexaDataImportConfig&>(*m_core);
}

QString VexaImportConfig::GetSrcProviderName() const
{
    return QString::fromStdWString(vexaCore().m_srcProviderName);
}
void VexaImportConfig::SetSrcProviderName(const QString& value)
{
    vexaCore().m_srcProviderName = value.toStdWString();
}
QString VexaImportConfig::GetSrcConfigString() const
{
    return QString::fromStdWString(vexaCore().m_srcConfigString);
}
void VexaImportConfig::SetSrcConfigString(const QString& value)
{
    vexaCore().m_srcConfigString = value.toStdWString();
}
QString VexaImportConfig::GetSrcFeatureClassName() const
{
    return QString::fromStdWString(vexaCore().m_srcFeatureClassName);
}
void VexaImportConfig::SetSrcFeatureClassName(const QString& value)
{
    vexaCore().m_srcFeatureClassName = value.toStdWString();
}
QString VexaImportConfig::GetSrcFilterExpression() const
{
    return QString::fromStdWString(vexaCore().m_srcFilterExpression);
}
void VexaImportConfig::SetSrcFilterExpression(const QString& value)
{
    vexaCore().m_srcFilterExpression = value.toStdWString();
}
QString VexaImportConfig::GetSrcGeometryZExpression() const
{
    return QString::fromStdWString(vexaCore().m_srcGeometryZExpression);
}
void VexaImportConfig::SetSrcGeometryZExpression(const QString& value)
{
    vexaCore().m_srcGeometryZExpression = value.toStdWString();
}
QString VexaImportConfig::GetPropertyMapping() const
{
    // Shares m_script with ImportScript, so a write to either property replaces the other's text.
    // This getter returns the stored text as it is, even when empty, and generates nothing.
    return QString::fromStdWString(vexaCore().m_script);
}
void VexaImportConfig::SetPropertyMapping(const QString& value)
{
    vexaCore().m_script = value.toStdWString();
}

Enums::ZHandling VexaImportConfig::GetZHandling() const
{
    return static_cast<Enums::ZHandling>(vexaCore().m_zHandling);
}

void VexaImportConfig::SetZHandling(Enums::ZHandling value)
{
    // Scripts can pass a number outside the enum: 3, for instance, raises the type error and
    // leaves m_zHandling as it was.
    if (!Enums::IsValidEnum(value)) {
        ThrowTypeError(QStringLiteral("SetZHandling"), {QStringLiteral("(zyl.Enums.ZHandling)")});
        return;
    }
    // The number is carried over unchanged, so the script enum and the core enum must keep the
    // same values in step.
    vexaCore().m_zHandling = static_cast<zyl::api::VexaDataImportConfig::ZHandling>(static_cast<int>(value));
}

void VexaImportConfig::SetImportScript(const QString& value)
{
    vexaCore().m_script = value.toStdWString();
}

QString VexaImportConfig::GetImportScript() const
{
    // The core fills this through a reference; it stays empty if getScript throws before writing.
    // As the result may be a generated script, assigning it back to ImportScript stores that text
    // in m_script.
    std::wstring script;
    GuardScriptCall(currentContext(), [&] { vexaCore().getScript(script); });
    return QString::fromStdWString(script);
}

void VexaImportConfig::SetClosedLinesToPolygons(bool value)
{
    vexaCore().m_closedLinesToPolygons = value;
}
bool VexaImportConfig::GetClosedLinesToPolygons() const
{
    return vexaCore().m_closedLinesToPolygons;
}

VexaDatabase* VexaImportConfig::GetSrcDb() const
{
    // A throwing srcDb() and one that returns null end the same way, with null for the script.
    vexa::Database* connection =
        GuardScriptCall(currentContext(), static_cast<vexa::Database*>(nullptr), [&] { return vexaCore().srcDb(); });
    if (!connection)
        return nullptr;
    // A new wrapper is made on each read, so two reads of SrcDb give two different objects.
    return new VexaDatabase(engine(), connection);
}

bool VexaImportConfig::GetIsContourData() const
{
    // False is also the answer when the core call throws.
    return GuardScriptCall(currentContext(), false, [&] { return vexaCore().isContourData(); });
}

} // namespace js
} // namespace vlmr
