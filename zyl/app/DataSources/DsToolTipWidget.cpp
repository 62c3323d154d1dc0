/*
 * Two markup editors, one for links and one for tooltips, are laid out and each wrapped in a
 * multi-value binding. update() hands the bindings the addresses of the link and tooltip members
 * of every listed configuration, after dropping the old ones and testing all target classes. A
 * change in either binding leaves the page as the base class's modified signal.
 */
#include "DataSources/DsToolTipWidget.h"

#include "Widgets/MultiValueBase.h"
#include "Widgets/ToolTips/LinkEdit.h"
#include "Widgets/ToolTips/ToolTipEdit.h"

#include "CityDatabase.h"
#include "ClassType.h"
#include "DataImportConfig.h"

#include <QCoreApplication>
#include <QLabel>
#include <QStringList>
#include <QVBoxLayout>

namespace zyl {

namespace {

QString ToolTipTr(const char* text)
{
    return QCoreApplication::translate("DsToolTipWidget", text);
}

} // namespace

DsToolTipWidget::DsToolTipWidget(QWidget* parent) : DsCfgWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    auto* linkLabel = new QLabel(ToolTipTr("Link"), this);
    linkLabel->setObjectName(QStringLiteral("linkLabel"));
    m_linkEdit = new LinkEdit(this);
    m_linkEdit->setObjectName(QStringLiteral("linkEdit"));
    auto* toolTipLabel = new QLabel(ToolTipTr("Tooltip"), this);
    toolTipLabel->setObjectName(QStringLiteral("toolTipLabel"));
    m_toolTipEdit = new ToolTipEdit(this);
    m_toolTipEdit->setObjectName(QStringLiteral("toolTipEdit"));
    layout->addWidget(linkLabel);
    layout->addWidget(m_linkEdit);
    layout->addWidget(toolTipLabel);
    layout->addWidget(m_toolTipEdit);
    m_link = new MultiValueToolTipEdit(m_linkEdit, this);
    m_toolTip = new MultiValueToolTipEdit(m_toolTipEdit, this);
    connect(m_link, &MultiValueBase::modified, this, &DsCfgWidget::modified);
    connect(m_toolTip, &MultiValueBase::modified, this, &DsCfgWidget::modified);
}

DsToolTipWidget::~DsToolTipWidget() = default;

QString DsToolTipWidget::title() const
{
    return ToolTipTr("Tooltip");
}

bool DsToolTipWidget::update()
{
    // Resetting comes before the early return below, so a page that no longer applies does not
    // stay bound to an earlier selection.
    m_link->reset();
    m_toolTip->reset();
    // A hidden page binds nothing: the types are checked before any value
    // is bound.
    for (const std::shared_ptr<api::DataImportConfig>& config : list()) {
        Database* db = config->db();
        // A configuration without a database is tested as ClassTypeNone. With an empty list
        // neither loop runs and the page applies with no classes.
        const int type = db ? db->GetClassType(config->m_targetClassName) : ClassTypeNone;
        if (!IsCityFeatureClassType(type))
            return false;
    }
    QStringList classes;
    for (const std::shared_ptr<api::DataImportConfig>& config : list()) {
        m_link->set(&config->m_link);
        m_toolTip->set(&config->m_toolTip);
        const QString name = QString::fromStdWString(config->m_targetClassName);
        // Each class is kept once, in order of first use: targets Buildings, Roads, Buildings give
        // Buildings, Roads.
        if (!classes.contains(name, Qt::CaseSensitive))
            classes.append(name);
    }
    m_linkEdit->setFeatureClasses(classes);
    m_toolTipEdit->setFeatureClasses(classes);
    return true;
}

} // namespace zyl
