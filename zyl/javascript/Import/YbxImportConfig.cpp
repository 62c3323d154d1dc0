/*
 * Exposes the core settings of a 3D model import to scripts and adjusts the position just before
 * the import starts. The orientation switches go through ybx(), while the anchor and the position
 * belong to the general configuration and are reached through m_core directly. The 3D flag lives
 * only in this wrapper and has no effect until Import() reads it.
 */
#include "YbxImportConfig.h"

#include "Model.h"
#include "ScriptErrors.h"

#include "YbxDataImportConfig.h"

#include <limits>
#include <stdexcept>

namespace vlmr {
namespace js {

const QString YbxImportConfig::EmptyModelText =
    QStringLiteral("Failed to create new YbxImportConfig using an empty model");

namespace {
std::shared_ptr<zyl::api::YbxDataImportConfig> NewYbxCoreConfig(Model* model)
{
    if (!model || !model->GetCityModel())
        throw std::runtime_error(YbxImportConfig::EmptyModelText.toStdString());
    return std::make_shared<zyl::api::YbxDataImportConfig>(model->GetCityModel());
}
} // namespace

YbxImportConfig::YbxImportConfig(std::shared_ptr<zyl::api::YbxDataImportConfig> config)
{
    m_core = std::move(config);
}

YbxImportConfig::YbxImportConfig(Model* model)
{
    m_core = NewYbxCoreConfig(model);
}

YbxImportConfig::~YbxImportConfig() = default;

QScriptValue YbxImportConfig::ScriptCtor(QScriptContext* context, QScriptEngine* engine)
{
    Model* model = ModelArgument(context);
    if (!model)
        return ThrowTypeError(context, QStringLiteral("YbxImportConfig"), {QStringLiteral("(Model)")});
    YbxImportConfig* config =
        GuardScriptCall(context, static_cast<YbxImportConfig*>(nullptr), [&] { return new YbxImportConfig(model); });
    return config ? NewScriptObject(engine, config) : engine->uncaughtException();
}

zyl::api::YbxDataImportConfig& YbxImportConfig::ybx() const
{
    // The unchecked cast holds because both constructors put a YbxDataImportConfig into m_core.
    return static_cast<zyl::api::YbxDataImportConfig&>(*m_core);
}

bool YbxImportConfig::GetInvertOrientation() const
{
    return ybx().m_invertOrientation;
}
void YbxImportConfig::SetInvertOrientation(bool value)
{
    ybx().m_invertOrientation = value;
}
bool YbxImportConfig::GetInvertAxisSign() const
{
    return ybx().m_invertAxisSign;
}
void YbxImportConfig::SetInvertAxisSign(bool value)
{
    ybx().m_invertAxisSign = value;
}
bool YbxImportConfig::GetFlipYZ() const
{
    return ybx().m_flipYZ;
}
void YbxImportConfig::SetFlipYZ(bool value)
{
    ybx().m_flipYZ = value;
}

Enums::AnchorType YbxImportConfig::GetAnchorType() const
{
    return static_cast<Enums::AnchorType>(static_cast<int>(m_core->m_anchorType));
}

void YbxImportConfig::SetAnchorType(Enums::AnchorType value)
{
    // Checked before anything is stored: a value of 4 raises the type error and the previous
    // anchor stays.
    if (!Enums::IsValidEnum(value)) {
        ThrowTypeError(QStringLiteral("SetAnchorType"), {QStringLiteral("(zyl.Enums.AnchorType)")});
        return;
    }
    m_core->m_anchorType = static_cast<zyl::api::DataImportConfig::AnchorType>(static_cast<int>(value));
}

QScriptValue YbxImportConfig::Import()
{
    // NaN marks the height as not given, and it must be set before the base import reads the
    // position. The old height is lost: with z at 12.5 and the flag off, z is NaN after Import(),
    // and turning the flag on for a second run doesn't bring 12.5 back. The script has to set the
    // position again.
    if (!m_is3D)
        m_core->m_position.z = std::numeric_limits<double>::quiet_NaN();
    return DataImportConfig::Import();
}

} // namespace js
} // namespace vlmr
