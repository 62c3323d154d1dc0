/*
 * A single tree offers the mappings of the columns common to all target tables. refreshPage()
 * looks up the tables, intersects their columns and, if the result differs from m_columns, sorts
 * the remaining rows by schema priority and hangs them under category headings. The headings are
 * owned by m_groups and the rows by the shared manager, so the tree is emptied before the headings
 * are deleted.
 */
#include "DataSources/DsVexaTable.h"

#include "Widgets/Mapping/MappingEditorFactory.h"
#include "Widgets/Mapping/MappingManager.h"

#include "CityDatabase.h"
#include "CityFeature.h"
#include "CityObject.h"
#include "ColumnDef.h"
#include "DatabaseDef.h"
#include "DatabaseObject.h"
#include "Model/ModelCity.h"
#include "SchemaInfo.h"
#include "TableDef.h"
#include "TerrainSurface.h"
#include "VexaDataImportConfig.h"
#include "VexaFilterBuilders.h"

#include "QtGroupPropertyManager.h"
#include "QtProperty.h"
#include "QtTreePropertyBrowser.h"

#include <QCoreApplication>
#include <QMap>
#include <QVBoxLayout>

#include <cwchar>
#include <map>

namespace zyl {

namespace {

QString TablePageTr(const char* text)
{
    return QCoreApplication::translate("DsVexaTable", text);
}

// Compares the text and not the pointers, with case respected.
bool IsSystemColumn(const wchar_t* name)
{
    for (const wchar_t* system :
         {DatabaseObject::_ID(), TerrainSurface::_NumberOfTriangles(), CityObject::_DataSourceID(),
          CityFeature::_ModelUri(), CityObject::_Link(), CityObject::_ToolTip()})
        if (std::wcscmp(name, system) == 0)
            return true;
    return false;
}

} // namespace

DsVexaTable::DsVexaTable(MappingManager* manager, MappingEditorFactory* factory, QWidget* parent)
    : DsVexaWidget(manager, factory, parent)
    , m_browser(new QtTreePropertyBrowser(this))
    , m_groups(new QtGroupPropertyManager(this))
{
    m_browser->setObjectName(QStringLiteral("browser"));
    if (m_manager && m_factory)
        m_browser->setFactoryForManager(m_manager, static_cast<QtAbstractEditorFactory<MappingManager>*>(m_factory));
    // The category headings are the rows without a value, so they stand out from the mappings.
    m_browser->setPropertiesWithoutValueMarked(true);
    m_browser->setRootIsDecorated(false);
    m_browser->setResizeMode(QtTreePropertyBrowser::Interactive);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_browser);
}

DsVexaTable::~DsVexaTable()
{
    // The tree lets go of its rows while the heading manager still exists.
    m_browser->clear();
}

QString DsVexaTable::title() const
{
    return TablePageTr("Table");
}

bool DsVexaTable::accepts(const api::VexaDataImportConfig& config) const
{
    return !config.isContourData();
}

void DsVexaTable::refreshPage()
{
    // Precedes the early return, as a stored script can come or go without any change of columns.
    setEnabled(!m_storedScript);
    const std::shared_ptr<Database>& db = ModelCity::GetActiveCityDb();
    std::vector<const vexa::TableDef*> tables;
    if (db) {
        for (const auto& config : m_vexaConfigs) {
            const vexa::TableDef* table = db->Schema()[config->m_targetClassName.c_str()];
            // One unknown class means that nothing can be shared, so the tables found so far are
            // dropped and the tree ends up empty.
            if (!table) {
                tables.clear();
                break;
            }
            tables.push_back(table);
        }
    }
    std::vector<const vexa::ColumnDef*> columns;
    if (!tables.empty())
        VexaPropertyIntersection(columns, tables);
    // Compares the addresses of the column definitions and their order, not their names. An empty
    // result on the first refresh also returns here, with the tree already empty.
    if (columns == m_columns)
        return;
    m_columns = columns;
    m_browser->clear();
    m_groups->clear();
    if (!m_manager || !db)
        return;

    const SchemaInfo& info = db->GetSchemaInfo();
    // By ascending priority; of equal priorities the later column first.
    std::multimap<long long, std::pair<QString, QtProperty*>> byPriority;
    for (const vexa::ColumnDef* column : m_columns) {
        if (static_cast<int>(column->Type()) == -1 || IsSystemColumn(column->Name()))
            continue;
        // The manager may have no property for a column; such a column gets no row.
        QtProperty* property = m_manager->getProperty(column->Name());
        if (!property)
            continue;
        const std::wstring name = column->Name();
        const long long priority = info.priority(name);
        // The hint places a new entry before those of equal priority. Columns A, B, C with
        // priorities 5, 3, 5 come out as B, C, A.
        byPriority.emplace_hint(byPriority.lower_bound(priority), priority,
                                std::make_pair(QString::fromStdWString(info.category(name)), property));
    }
    QMap<QString, QtProperty*> headings;
    for (const auto& [priority, entry] : byPriority) {
        // A heading is created at its first row, so headings follow the best-placed column of
        // their category. If B and A are in category X and C is in Y, the order B, C, A gives X
        // with B and A, then Y with C.
        QtProperty* heading = headings.value(entry.first);
        if (!heading) {
            heading = m_groups->addProperty(entry.first);
            m_browser->addProperty(heading);
            headings.insert(entry.first, heading);
        }
        heading->addSubProperty(entry.second);
    }
}

} // namespace zyl
