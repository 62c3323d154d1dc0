/*
 * Filter, Z expression, draping mode and closed-line option of all bound configurations are edited
 * through multi-value bindings. Three of these work directly on the configurations' members and
 * forward their changes as modified(). The draping mode is an enumeration, so it is bound to the
 * ints in m_drapeModes, and onDrapeModeChanged() copies them back.
 */
#include "DataSources/DsVexaSource.h"

#include "ui_DsVexaSource.h"

#include "Widgets/Mapping/MappingManager.h"
#include "Widgets/MultiExpressionValue.h"
#include "Widgets/MultiValueBase.h"

#include "VexaDataImportConfig.h"

#include <QCoreApplication>

namespace zyl {

namespace {

QString SourcePageTr(const char* text)
{
    return QCoreApplication::translate("DsVexaSource", text);
}

} // namespace

DsVexaSource::DsVexaSource(MappingManager* manager, MappingEditorFactory* factory, QWidget* parent)
    : DsVexaWidget(manager, factory, parent)
    , m_ui(std::make_shared<Ui_DsVexaSource>())
{
    m_ui->setupUi(this);
    m_ui->edtFilter->setAttribute(L"Source Filter");
    m_ui->edtFilter->setIsFilter(true);
    m_ui->edtZExpr->setAttribute(L"Z Expression");
    m_filter = new MultiExpressionValue(m_ui->edtFilter, this);
    m_zExpression = new MultiExpressionValue(m_ui->edtZExpr, this);
    // The position of a label is the int stored for it, so the order has to match the values of
    // ZHandling.
    m_drapeMode = new MultiEnumValue(
        {SourcePageTr("Don't drape"), SourcePageTr("Drape"), SourcePageTr("Set Elevation")}, m_ui->cbType, this);
    m_closedLines = new MultiBoolValue(m_ui->cbLineToPolygon, this);
    connect(m_filter, &MultiValueBase::modified, this, &DsCfgWidget::modified);
    connect(m_zExpression, &MultiValueBase::modified, this, &DsCfgWidget::modified);
    connect(m_closedLines, &MultiValueBase::modified, this, &DsCfgWidget::modified);
    // Not forwarded directly: the ints have to be in the configurations before others hear of the
    // change.
    connect(m_drapeMode, &MultiValueBase::modified, this, &DsVexaSource::onDrapeModeChanged);
}

DsVexaSource::~DsVexaSource() = default;

QString DsVexaSource::title() const
{
    return SourcePageTr("Source");
}

void DsVexaSource::refreshPage()
{
    // Each field takes over one use of the source connection.
    if (m_manager) {
        m_ui->edtZExpr->set(m_manager->table(), m_manager->targetType(), m_manager->srcDb());
        m_ui->edtFilter->set(m_manager->table(), m_manager->targetType(), m_manager->srcDb());
    }
    // The old draping binding refers to elements of m_drapeModes, which the assign() below may
    // reallocate, so it is dropped first.
    m_filter->reset();
    m_zExpression->reset();
    m_drapeMode->reset();
    m_closedLines->reset();
    // The modes' ints must not move while bound.
    m_drapeModes.assign(m_vexaConfigs.size(), 0);
    for (std::size_t i = 0; i < m_vexaConfigs.size(); ++i) {
        api::VexaDataImportConfig& config = *m_vexaConfigs[i];
        m_filter->set(&config.m_srcFilterExpression);
        m_zExpression->set(&config.m_srcGeometryZExpression);
        m_drapeModes[i] = static_cast<int>(config.m_zHandling);
        m_drapeMode->set(&m_drapeModes[i]);
        m_closedLines->set(&config.m_closedLinesToPolygons);
    }
    enableZExpression();
}

void DsVexaSource::onDrapeModeChanged()
{
    // If two sources have modes 0 and 2 and the user picks "Drape", both ints become 1 and both
    // configurations receive 1.
    for (std::size_t i = 0; i < m_vexaConfigs.size() && i < m_drapeModes.size(); ++i)
        m_vexaConfigs[i]->m_zHandling = static_cast<api::VexaDataImportConfig::ZHandling>(m_drapeModes[i]);
    enableZExpression();
    emit modified();
}

void DsVexaSource::enableZExpression()
{
    // Starting from false for an empty selection keeps the field disabled then. Modes 2 and 2
    // enable it, 2 and 1 do not.
    bool all = !m_vexaConfigs.empty();
    for (const std::shared_ptr<api::VexaDataImportConfig>& config : m_vexaConfigs)
        all = all && config->m_zHandling == api::VexaDataImportConfig::ReplaceZ;
    m_ui->edtZExpr->setEnabled(all);
}

} // namespace zyl
