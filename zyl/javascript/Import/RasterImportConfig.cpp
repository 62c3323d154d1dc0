/*
 * Gives scripts access to the settings of a raster import, kept in one core configuration that
 * m_config and the inherited m_core both point to. ScriptCtor checks the argument and builds the
 * configuration from a Model, while C++ code can hand in an existing one to share. Most accessors
 * read or write a field of it directly, so a change is seen at once by every holder; the raster
 * type, the texture test and the band list are asked of the core on each call.
 */
#include "RasterImportConfig.h"

#include "Model.h"
#include "ScriptErrors.h"

#include "RasterDataImportConfig.h"

#include <stdexcept>

#include <vector>

namespace vlmr {
namespace js {

const QString RasterImportConfig::EmptyModelText =
    QStringLiteral("Failed to create new RasterImportConfig using an empty model");

namespace {
std::shared_ptr<zyl::api::RasterDataImportConfig> NewRasterCoreConfig(Model* model)
{
    // Checked before the core object is made, so a Model without a city model fails here like a
    // null one.
    if (!model || !model->GetCityModel())
        throw std::runtime_error(RasterImportConfig::EmptyModelText.toStdString());
    return std::make_shared<zyl::api::RasterDataImportConfig>(model->GetCityModel());
}
} // namespace

RasterImportConfig::RasterImportConfig(std::shared_ptr<zyl::api::RasterDataImportConfig> config)
    : m_config(std::move(config))
{
    // Taken from m_config because the move has already emptied config. Both pointers must keep
    // naming the same object, or settings made through the base class and through this one would
    // drift apart.
    m_core = m_config;
}

RasterImportConfig::RasterImportConfig(Model* model) : m_config(NewRasterCoreConfig(model))
{
    m_core = m_config;
}

QScriptValue RasterImportConfig::ScriptCtor(QScriptContext* context, QScriptEngine* engine)
{
    Model* model = ModelArgument(context);
    if (!model)
        return ThrowTypeError(context, QStringLiteral("RasterImportConfig"), {QStringLiteral("(Model)")});
    // A throw from the constructor must not escape into the script engine; the null fallback then
    // selects the uncaught exception as the return value.
    RasterImportConfig* config = GuardScriptCall(context, static_cast<RasterImportConfig*>(nullptr),
                                                 [&] { return new RasterImportConfig(model); });
    return config ? NewScriptObject(engine, config) : engine->uncaughtException();
}

RasterImportConfig::~RasterImportConfig() = default;

// Every setter stores what it gets, unchecked: the importer answers
// out-of-range bands and modes as the core does.
bool RasterImportConfig::GetClipToModelExtent() const
{
    return m_config->m_clipToModelExtent;
}
void RasterImportConfig::SetClipToModelExtent(bool value)
{
    m_config->m_clipToModelExtent = value;
}
int RasterImportConfig::GetHeightBand() const
{
    return m_config->m_heightBand;
}
void RasterImportConfig::SetHeightBand(int value)
{
    m_config->m_heightBand = value;
}
float RasterImportConfig::GetNoHeightValue() const
{
    return m_config->m_noHeightValues;
}
// The value passes through a float, so a script reads back -9999 exactly, but 0.1 as about
// 0.10000000149.
void RasterImportConfig::SetNoHeightValue(float value)
{
    m_config->m_noHeightValues = value;
}
Enums::ColorMode RasterImportConfig::GetColorMode() const
{
    // The core keeps a plain int, so the result may be a number that no ColorMode enumerator
    // names.
    return static_cast<Enums::ColorMode>(m_config->m_colorMode);
}
void RasterImportConfig::SetColorMode(Enums::ColorMode value)
{
    m_config->m_colorMode = static_cast<int>(value);
}
Enums::ImageClassification RasterImportConfig::GetImageClassification() const
{
    return static_cast<Enums::ImageClassification>(m_config->m_imageClassification);
}
void RasterImportConfig::SetImageClassification(Enums::ImageClassification value)
{
    m_config->m_imageClassification = static_cast<int>(value);
}
int RasterImportConfig::GetRedBand() const
{
    return m_config->m_redBand;
}
void RasterImportConfig::SetRedBand(int value)
{
    m_config->m_redBand = value;
}
int RasterImportConfig::GetGreenBand() const
{
    return m_config->m_greenBand;
}
void RasterImportConfig::SetGreenBand(int value)
{
    m_config->m_greenBand = value;
}
int RasterImportConfig::GetBlueBand() const
{
    return m_config->m_blueBand;
}
void RasterImportConfig::SetBlueBand(int value)
{
    m_config->m_blueBand = value;
}
int RasterImportConfig::GetGrayBand() const
{
    return m_config->m_grayBand;
}
void RasterImportConfig::SetGrayBand(int value)
{
    m_config->m_grayBand = value;
}
int RasterImportConfig::GetAlphaBand() const
{
    return m_config->m_alphaBand;
}
void RasterImportConfig::SetAlphaBand(int value)
{
    m_config->m_alphaBand = value;
}

Color* RasterImportConfig::GetColorMask() const
{
    // Each call allocates a new Color from the stored mask, so two reads give two distinct
    // objects.
    return new Color(m_config->m_colorMask);
}

void RasterImportConfig::SetColorMask(Color* value)
{
    // Null is ignored and the earlier mask stays, so a mask cannot be removed by passing null.
    if (value)
        m_config->m_colorMask = value->value();
}

Enums::RasterType RasterImportConfig::GetRasterType() const
{
    return static_cast<Enums::RasterType>(m_config->getType());
}

bool RasterImportConfig::IsTexture()
{
    return m_config->isTexture();
}

QVector<int> RasterImportConfig::GetBands()
{
    std::vector<uint64_t> bands;
    m_config->getBands(bands);
    QVector<int> out;
    out.reserve(static_cast<int>(bands.size()));
    // Order and duplicates are kept while each 64-bit number is narrowed to int: 1, 2, 3 stays 1,
    // 2, 3, but a number above 2147483647 would not survive.
    for (uint64_t band : bands)
        out << static_cast<int>(band);
    return out;
}

} // namespace js
} // namespace vlmr
