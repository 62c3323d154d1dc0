/*
 * Saves the four model settings to a property bag and reads them back under the same keys, so a
 * key renamed in encode must be renamed in decode too. It also filters the possible target classes
 * by their type tag and creates the importer that applies the settings.
 */
#include "YbxDataImportConfig.h"

#include "YbxDataImporter.h"
#include "ClassesByType.h"

#include "ClassType.h"
#include "PropertyBag.h"

namespace zyl {
namespace api {

YbxDataImportConfig::YbxDataImportConfig(const CoreCityModel* model) : OneFileDataImportConfig(model) {}

void YbxDataImportConfig::potentialTargetClassesImpl(IEnumerate<const wchar_t*>& sink) const
{
    importconfig::ClassesByType(
        sharedDb(), [](int tag) { return IsModelTargetClassType(tag); }, sink);
}

std::shared_ptr<DataImporter> YbxDataImportConfig::createImporter() const
{
    // The importer gets a plain pointer to this configuration, which therefore has to outlive it.
    return std::make_shared<YbxDataImporter>(this);
}

void YbxDataImportConfig::encode(PropertyBag& bag) const
{
    bag.SetValue(L"invertOrientation", m_invertOrientation);
    bag.SetValue(L"flipYZ", m_flipYZ);
    bag.SetValue(L"invertAxisSign", m_invertAxisSign);
    bag.SetValue(L"texBlendMode", static_cast<int>(m_texBlendMode));
}

bool YbxDataImportConfig::decode(const PropertyBag& bag)
{
    bag.GetValue(L"invertOrientation", m_invertOrientation);
    bag.GetValue(L"flipYZ", m_flipYZ);
    bag.GetValue(L"invertAxisSign", m_invertAxisSign);
    // Read through a local that starts at the current value and is assigned only when the key is
    // found.
    int mode = m_texBlendMode;
    if (bag.GetValue(L"texBlendMode", mode))
        m_texBlendMode = mode;
    return true;
}

} // namespace api
} // namespace zyl
