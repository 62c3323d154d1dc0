/*
 * Chooses the target classes and the default column mappings for one table of an exchange file.
 * The table name in m_srcFeatureClassName steers both steps, so it must be set before either runs;
 * the source system must be set too, since setupDefaults takes the length unit from it. The
 * mappings are expressions over the source columns. The importer made here receives this
 * configuration as a raw pointer.
 */
#include "ZylicDataImportConfig.h"

#include "ZylicDataImporter.h"
#include "ClassesByType.h"

#include "CityObject.h"
#include "ClassType.h"
#include "DatabaseObject.h"
#include "PipeConnector.h"
#include "Pipeline.h"
#include "SRSCoordSys.h"

#include "VexaIdentifier.h"
#include "VexaPtr.h"

namespace zyl {
namespace api {

namespace {

// The identifier text of a column name inside an expression.
std::wstring Column(const wchar_t* name)
{
    // Taken from an identifier object, not pasted in raw, so that the name has the form
    // expressions use for identifiers.
    VexaPtr<VexaIdentifier> identifier(VexaIdentifier::CreateName(name));
    return identifier->ToString();
}

Unit UnitOf(const std::shared_ptr<SRSCoordSys>& cs)
{
    if (!cs)
        return Undefined;
    switch (cs->GetUnitCode()) {
    case SRSCoordSys::UnitMeter: return Meters;
    // US and international units share one value: both kinds of foot give Feet.
    case SRSCoordSys::UnitUSFoot:
    case SRSCoordSys::UnitFoot: return Feet;
    case SRSCoordSys::UnitUSInch:
    case SRSCoordSys::UnitInch: return Inches;
    case SRSCoordSys::UnitCentimeter: return Centimeters;
    case SRSCoordSys::UnitKilometer: return Kilometers;
    case SRSCoordSys::UnitYard: return Yards;
    case SRSCoordSys::UnitMile: return Miles;
    case SRSCoordSys::UnitMillimeter: return Millimeters;
    default: return Undefined;
    }
}

} // namespace

ZylicDataImportConfig::ZylicDataImportConfig(const CoreCityModel* model) : VexaDataImportConfig(model) {}

void ZylicDataImportConfig::potentialTargetClassesImpl(IEnumerate<const wchar_t*>& sink) const
{
    const std::wstring& table = m_srcFeatureClassName;
    // -1 fills the unused slot when a table has one class only.
    int first = -1, second = -1;
    if (table == L"CORRIDORS") {
        first = ClassTypeRailways;
        second = ClassTypeRoads;
    } else if (table == L"STRUCTURES") {
        first = ClassTypePipeConnectors;
    } else if (table == L"PIPELINES") {
        first = ClassTypePipelines;
    } else if (table == L"SURFACES") {
        first = ClassTypeTerrainSurfaces;
    } else {
        return;
    }
    importconfig::ClassesByType(
        sharedDb(), [=](int tag) { return tag == first || tag == second; }, sink);
}

void ZylicDataImportConfig::setupDefaults()
{
    DataImportConfig::setupDefaults();
    m_propertyMappings[DatabaseObject::_Name()].setAttribute(L"NAME");
    m_propertyMappings[DatabaseObject::_Description()].setAttribute(L"DESCRIPTION");
    m_propertyMappings[CityObject::_ExternalID()].setAttribute(L"EXTERNAL_ID");
    const Unit unit = UnitOf(srcCS());
    const std::wstring& table = m_srcFeatureClassName;
    auto map = [&](const wchar_t* target, const std::wstring& expression, bool sized) {
        SrcExpr& e = m_propertyMappings[target];
        e.m_expression = expression;
        // Only lengths carry the unit; a rotation or a type code is not a length.
        if (sized)
            e.m_unit = unit;
    };
    if (table == L"CORRIDORS") {
        class First : public IEnumerate<const wchar_t*> {
        public:
            bool operator()(const wchar_t* const& name) override
            {
                value = name ? name : L"";
                // False asks for no further names, so the first road class is kept.
                return false;
            }
            std::wstring value;
        } transportation;
        importconfig::ClassesByType(
            sharedDb(), [](int tag) { return tag == ClassTypeRoads; }, transportation);
        // Without a road class the target stays as the base defaults left it, although railways
        // are allowed too.
        if (!transportation.value.empty())
            m_targetClassName = transportation.value;
    } else if (table == L"STRUCTURES") {
        map(PipeConnector::_SizeX(), Column(L"DIAMETER_OR_WIDTH"), true);
        // A zero LENGTH falls back to the width: width 1.2 with LENGTH 0 gives 1.2, with LENGTH 3
        // it gives 3.
        map(PipeConnector::_SizeY(),
            L"IF(" + Column(L"LENGTH") + L", " + Column(L"LENGTH") + L", " + Column(L"DIAMETER_OR_WIDTH") + L")", true);
        // The height counts downwards: 2.5 becomes an offset of -2.5.
        map(CityObject::_ElevationOffset(), Column(L"HEIGHT") + L" * -1", true);
        map(PipeConnector::_Orientation(), Column(L"ROTATION"), false);
        // A non-zero height gives type 0, a zero height type 1.
        map(PipeConnector::_ConnectorType(), L"IF(" + Column(L"HEIGHT") + L", 0, 1)", false);
    } else if (table == L"PIPELINES") {
        map(Pipeline::_SizeX(), Column(L"OUTER_DIAMETER_OR_WIDTH"), true);
        map(Pipeline::_SizeY(), Column(L"OUTER_HEIGHT"), true);
    }
}

std::shared_ptr<DataImporter> ZylicDataImportConfig::createImporter() const
{
    return std::make_shared<ZylicDataImporter>(this);
}

} // namespace api
} // namespace zyl
