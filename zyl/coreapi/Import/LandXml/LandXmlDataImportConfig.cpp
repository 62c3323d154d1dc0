/*
 * Stores which kind of LandXML content to import and which named items, and offers the classes
 * that can hold it. encode() and decode() must use the same three keys and value forms, or a
 * stored configuration no longer reads back. createImporter() passes this configuration to the
 * importer that does the work.
 */
#include "LandXmlDataImportConfig.h"

#include "ClassesByType.h"
#include "LandXmlDataImporter.h"

#include "ClassType.h"
#include "Enumerators.h"
#include "PropertyBag.h"

namespace zyl {
namespace api {

LandXmlDataImportConfig::LandXmlDataImportConfig(const CoreCityModel* model) : OneFileDataImportConfig(model) {}

void LandXmlDataImportConfig::potentialTargetClassesImpl(IEnumerate<const wchar_t*>& sink) const
{
    const LandXMLType type = m_sourceType;
    importconfig::ClassesByType(
        sharedDb(),
        [type](int tag) {
            // The value can come from decode(), which casts a stored integer unchecked, so a
            // number outside the enumeration matches no case and every class is turned down.
            switch (type) {
            case Surface: return tag == ClassTypeTerrainSurfaces;
            case Corridor: return tag == ClassTypeRoads || tag == ClassTypeRailways;
            case Parcel: return tag == ClassTypeCoverages;
            case Pipe: return tag == ClassTypePipelines;
            case Struct: return tag == ClassTypePipeConnectors;
            }
            return false;
        },
        sink);
}

std::shared_ptr<DataImporter> LandXmlDataImportConfig::createImporter() const
{
    return std::make_shared<LandXmlDataImporter>(this);
}

void LandXmlDataImportConfig::encode(PropertyBag& bag) const
{
    // Stored as the enumerator's number, so Pipe is written as 3; renumbering the enumeration
    // would change what stored configurations mean.
    bag.SetValue(L"sourceType", static_cast<int>(m_sourceType));
    bag.SetValue(L"sourceIdentifiers",
                 IDataArray<std::wstring const>(m_sourceIdentifiers.data(), m_sourceIdentifiers.size()));
    bag.SetValue(L"style", m_style);
}

bool LandXmlDataImportConfig::decode(const PropertyBag& bag)
{
    int type = m_sourceType;
    const bool hasType = bag.GetValue(L"sourceType", type);
    if (hasType)
        m_sourceType = static_cast<LandXMLType>(type);
    // Emptied first because the names below are appended to the vector.
    m_sourceIdentifiers.clear();
    if (!hasType)
        return false;
    EnumerateIntoStdWStringPushBackContainer<std::vector<std::wstring>> names(m_sourceIdentifiers);
    if (!bag.GetValue(L"sourceIdentifiers", names))
        return false;
    // An empty list is stored as the empty text, which reads as one empty
    // name; no item is named so.
    if (m_sourceIdentifiers.size() == 1 && m_sourceIdentifiers[0].empty())
        m_sourceIdentifiers.clear();
    return bag.GetValue(L"style", m_style);
}

} // namespace api
} // namespace zyl
