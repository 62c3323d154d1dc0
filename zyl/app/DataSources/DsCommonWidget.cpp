/*
 * Fills the fields above the tabs from the listed configurations and lets edits write back into
 * them. update() clears the bindings, then hands those for name, description and target class the
 * address of each configuration's own field, so the configurations must stay in place while bound.
 * A changed name or description is passed on as it is, while a changed target class first settles
 * the completeness mark in onTypeModified().
 */
#include "DataSources/DsCommonWidget.h"

#include "ui_DsCommonWidget.h"

#include "Widgets/MultiValueBase.h"

#include "CityDatabase.h"
#include "DataImportConfig.h"
#include "DatabaseDef.h"
#include "IEnumerate.h"
#include "Model/ModelCity.h"
#include "SchemaInfo.h"
#include "TableDef.h"

#include <QCoreApplication>

#include <set>
#include <string>

namespace zyl {

namespace {

// Class name to display name for every table of the active model.
QMap<std::wstring, QString> ClassDisplayNames()
{
    QMap<std::wstring, QString> names;
    const std::shared_ptr<Database>& db = ModelCity::GetActiveCityDb();
    // Without an active model the map stays empty.
    if (!db)
        return names;
    const vexa::DatabaseDef& schema = db->Schema();
    const SchemaInfo& info = db->GetSchemaInfo();
    for (int i = 0; i < schema.Count(); ++i) {
        const std::wstring name = schema[i].Name();
        names.insert(name, QString::fromStdWString(info.displayName(name)));
    }
    return names;
}

// Gathers the class names a configuration reports into the caller's set, where repeated names
// collapse; null names are skipped.
class CollectNames : public IEnumerate<const wchar_t*> {
public:
    explicit CollectNames(std::set<std::wstring>& names) : m_names(names) {}
    bool operator()(const wchar_t* const& name) override
    {
        if (name)
            m_names.insert(name);
        return true;
    }

private:
    std::set<std::wstring>& m_names;
};

} // namespace

DsCommonWidget::DsCommonWidget(QWidget* parent) : DsCfgWidget(parent), m_ui(std::make_shared<Ui_DsCommonWidget>())
{
    m_ui->setupUi(this);
    m_name = new MultiStringValue(m_ui->nameEdit, this);
    m_description = new MultiStringValue(m_ui->descriptionEdit, this);
    m_source = new MultiStringValue(m_ui->sourceEdit, this);
    // The display names are read once, from the model active at construction; update() does not
    // refresh them.
    m_type = new MultiStringListValue(m_ui->typeBox, this, ClassDisplayNames());
    connect(m_name, &MultiValueBase::modified, this, &DsCfgWidget::modified);
    connect(m_description, &MultiValueBase::modified, this, &DsCfgWidget::modified);
    connect(m_type, &MultiValueBase::modified, this, &DsCommonWidget::onTypeModified);
}

DsCommonWidget::~DsCommonWidget() = default;

bool DsCommonWidget::update()
{
    m_name->reset();
    m_description->reset();
    m_source->reset();
    m_type->reset();
    bool complete = true;
    for (const std::shared_ptr<api::DataImportConfig>& config : list()) {
        m_name->set(&config->m_name);
        m_description->set(&config->m_description);
        const QString source = QCoreApplication::translate("DataImportConfig", config->sourceTypeName());
        m_source->setReadOnly(source.toStdWString().c_str());
        std::set<std::wstring> allowed;
        CollectNames sink(allowed);
        config->potentialTargetClasses(sink);
        m_type->set(&config->m_targetClassName, allowed);
        // One empty class name among three is enough to make the result false; an empty list
        // leaves it true.
        complete = complete && !config->m_targetClassName.empty();
    }
    m_type->markComplete(complete);
    m_complete = complete;
    return true;
}

void DsCommonWidget::onTypeModified()
{
    // Set before the signals, so a receiver that asks isComplete() already gets the new state.
    m_complete = true;
    m_type->markComplete(true);
    emit typeModified();
    emit modified();
}

} // namespace zyl
