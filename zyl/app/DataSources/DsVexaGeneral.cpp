/*
 * Vector mappings are shown in four property browsers whose rows come from the shared
 * MappingManager. The constructor fills the general and lifespan browsers once; refreshPage()
 * works out the class type and the columns common to all bound configurations and rebuilds the
 * style and specific browsers from them. offers() answers from the stored column set, so that set
 * has to be assigned before any row is added. Group headings belong to the page's own m_groups,
 * while the mapping rows below them belong to the shared manager.
 */
#include "DataSources/DsVexaGeneral.h"

#include "ui_DsVexaGeneral.h"

#include "Widgets/Mapping/MappingEditorFactory.h"
#include "Widgets/Mapping/MappingManager.h"

#include "Building.h"
#include "CityDatabase.h"
#include "CityFeature.h"
#include "ClassType.h"
#include "CityObject.h"
#include "Coverage.h"
#include "DatabaseObject.h"
#include "Model/ModelCity.h"
#include "PipeConnector.h"
#include "Pipeline.h"
#include "TransportationBase.h"
#include "VexaDataImportConfig.h"
#include "WaterArea.h"

#include "QtGroupPropertyManager.h"
#include "QtProperty.h"

#include <QCoreApplication>

#include <set>
#include <string>
#include <vector>

namespace zyl {

namespace {

QString GeneralTr(const char* text)
{
    return QCoreApplication::translate("DsVexaGeneral", text);
}

// Attribute names of classes that the city model library has no name
// functions for; the page offers each only where the model's class has it.
namespace Names {
const wchar_t* LanesForward()
{
    return L"LanesForward";
}
const wchar_t* LanesBackward()
{
    return L"LanesBackward";
}
const wchar_t* Lanes()
{
    return L"Lanes";
}
const wchar_t* BarrierHeight()
{
    return L"Height";
}
} // namespace Names

} // namespace

DsVexaGeneral::DsVexaGeneral(MappingManager* manager, MappingEditorFactory* factory, QWidget* parent)
    : DsVexaWidget(manager, factory, parent)
    , m_ui(std::make_shared<Ui_DsVexaGeneral>())
{
    m_ui->setupUi(this);
    // Manager and factory may each be null. Without a manager the browsers stay empty; without a
    // factory the rows have no editors.
    if (m_manager && m_factory) {
        for (QtGroupBoxPropertyBrowser* browser : {m_ui->general, m_ui->lifespan, m_ui->specific, m_ui->style})
            browser->setFactoryForManager(m_manager, static_cast<QtAbstractEditorFactory<MappingManager>*>(m_factory));
    }
    if (m_manager) {
        for (const wchar_t* name : {DatabaseObject::_Name(), CityObject::_ExternalID(), DatabaseObject::_Description()})
            m_ui->general->addProperty(m_manager->getProperty(name));
        for (const wchar_t* name : {CityObject::_CreationDate(), CityObject::_TerminationDate()})
            m_ui->lifespan->addProperty(m_manager->getProperty(name));
    }
    m_groups = new QtGroupPropertyManager(this);
}

DsVexaGeneral::~DsVexaGeneral()
{
    // The browsers go before the group headings and the shared manager's
    // properties they show.
    m_ui->style->clear();
    m_ui->specific->clear();
}

QString DsVexaGeneral::title() const
{
    return GeneralTr("Common");
}

bool DsVexaGeneral::accepts(const api::VexaDataImportConfig& config) const
{
    return !config.isContourData();
}

void DsVexaGeneral::refreshPage()
{
    // Done ahead of the early return below, because a script can be stored or dropped while class
    // type and columns stay the same.
    setEnabled(!m_storedScript);
    const std::shared_ptr<Database>& db = ModelCity::GetActiveCityDb();
    int common = 0;
    bool showStyle = false;
    // The first configuration sets the common type and a different one turns it to 0, where it
    // stays: for types A, B, A the second gives 0, and the third, unequal to 0, gives 0 again.
    // Without an active database each type is 0.
    for (std::size_t i = 0; i < m_vexaConfigs.size(); ++i) {
        const int type = db ? db->GetClassType(m_vexaConfigs[i]->m_targetClassName) : 0;
        if (i == 0) {
            common = type;
            showStyle = IsCityFeatureClassType(type);
        } else if (type != common) {
            common = 0;
        }
    }
    // The columns every bound target class has: the page maps nothing the
    // model cannot hold.
    std::set<std::wstring> columns;
    // Intersects the column names one configuration at a time: {Name, Height} and then {Name,
    // Lanes} leave {Name}. A class that the model does not know, or a missing database,
    // contributes an empty set, which leaves nothing in common.
    for (std::size_t i = 0; i < m_vexaConfigs.size(); ++i) {
        std::set<std::wstring> own;
        const int id = db ? db->GetClassID(m_vexaConfigs[i]->m_targetClassName) : -1;
        // The id indexes the schema directly, so it has to be inside its range first.
        if (id >= 0 && id < db->Schema().Count())
            for (int c = 0; c < db->Schema()[id].ColumnCount(); ++c)
                own.insert(db->Schema()[id][c].Name());
        if (i == 0) {
            columns = own;
        } else {
            std::set<std::wstring> both;
            for (const std::wstring& name : own)
                if (columns.count(name))
                    both.insert(name);
            columns.swap(both);
        }
    }
    // Rebuilding only on a change keeps the existing rows in place when the selection moves
    // between sources with the same targets.
    if (common == m_classType && columns == m_columns)
        return;
    // Both values are stored before any row is built, since offers() reads m_columns.
    m_classType = common;
    m_columns = columns;
    // The browsers let go of their rows before m_groups deletes the headings. The mapping
    // properties under a heading are not deleted with it and can be added again.
    m_ui->style->clear();
    m_ui->specific->clear();
    m_groups->clear();
    if (!m_manager)
        return;
    // Different feature classes have the common type 0 but can still share the rule style, so this
    // test does not look at the common type. The roof material needs all targets to be buildings.
    if (showStyle && offers(CityFeature::_RuleStyle())) {
        QtProperty* group = m_groups->addProperty(GeneralTr("Style"));
        m_ui->style->addProperty(group);
        group->addSubProperty(m_manager->getProperty(CityFeature::_RuleStyle()));
        if (common == ClassTypeBuildings && offers(Building::_RoofMaterial()))
            group->addSubProperty(m_manager->getProperty(Building::_RoofMaterial()));
    }
    addSpecific(common);
}

bool DsVexaGeneral::offers(const wchar_t* attribute) const
{
    // The comparison is exact, including case, with the columns of the last rebuild.
    return m_columns.count(attribute) > 0;
}

// Adds the rows of one class type in the order in which they are listed here, passing each name
// through offers(). It expects an empty specific browser, which refreshPage() provides.
void DsVexaGeneral::addSpecific(int classType)
{
    QtGroupBoxPropertyBrowser* browser = m_ui->specific;
    auto add = [&](const wchar_t* name) {
        if (offers(name))
            browser->addProperty(m_manager->getProperty(name));
    };
    // Collects the offered names before creating the heading, so no empty group appears: if a
    // model has only _SizeX() of a pipeline's two sizes, "Size" holds one row, and if it has
    // neither there is no "Size" at all.
    auto group = [&](const char* title, std::initializer_list<const wchar_t*> names) {
        std::vector<const wchar_t*> held;
        for (const wchar_t* name : names)
            if (offers(name))
                held.push_back(name);
        if (held.empty())
            return;
        QtProperty* heading = m_groups->addProperty(GeneralTr(title));
        browser->addProperty(heading);
        for (const wchar_t* name : held)
            heading->addSubProperty(m_manager->getProperty(name));
    };
    switch (classType) {
    case ClassTypeWaterAreas:
        add(WaterArea::_WaterLevel());
        add(WaterArea::_BufferWidth());
        add(WaterArea::_BankWidth());
        break;
    case ClassTypeCoverages: add(Coverage::_Category()); break;
    case ClassTypeRoads:
        add(Names::LanesForward());
        add(Names::LanesBackward());
        group("Elevation", {CityObject::_ElevationOffset(), TransportationBase::_ElevationOffsetFrom(),
                            TransportationBase::_ElevationOffsetTo()});
        break;
    case ClassTypeRailways:
        add(Names::Lanes());
        group("Elevation", {CityObject::_ElevationOffset(), TransportationBase::_ElevationOffsetFrom(),
                            TransportationBase::_ElevationOffsetTo()});
        break;
    case ClassTypeBarriers: add(Names::BarrierHeight()); break;
    case ClassTypeBuildings:
        add(Building::_RoofHeight());
        add(Building::_RoofHeightAbsolute());
        add(Building::_RoofSlope());
        break;
    case ClassTypePipelines:
        add(Pipeline::_PipeType());
        group("Elevation",
              {CityObject::_ElevationOffset(), Pipeline::_ElevationOffsetFrom(), Pipeline::_ElevationOffsetTo()});
        group("Size", {Pipeline::_SizeX(), Pipeline::_SizeY()});
        break;
    case ClassTypePipeConnectors:
        add(PipeConnector::_ConnectorType());
        add(PipeConnector::_Orientation());
        add(CityObject::_ElevationOffset());
        group("Size", {PipeConnector::_SizeX(), PipeConnector::_SizeY(), PipeConnector::_Height()});
        break;
    // Differing target classes arrive here with type 0 and leave the browser empty.
    default: break;
    }
}

} // namespace zyl
