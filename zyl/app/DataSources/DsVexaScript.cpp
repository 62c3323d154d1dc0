/*
 * One editor shows the script of all bound configurations, and refreshPage() derives the state of
 * the editor and of both buttons from how many scripts are generated and whether they are equal.
 * The Edit and Revert slots change m_script in the configurations, then signal the shared manager
 * and emit modified(). Typed text takes another path: onScriptEdited() only sets m_edited, and
 * eventFilter() copies the text to the configurations when the editor loses the focus.
 */
#include "DataSources/DsVexaScript.h"

#include "ui_DsVexaScript.h"

#include "Widgets/Mapping/MappingManager.h"
#include "Widgets/MultiValueBase.h"

#include "CityDatabase.h"
#include "DatabaseDef.h"
#include "Log.h"
#include "StringConvert.h"
#include "Model/ModelCity.h"
#include "TableDef.h"
#include "VexaDataImportConfig.h"

#include <QCoreApplication>
#include <QEvent>
#include <QSet>

#include <exception>

namespace zyl {

namespace {

QString ScriptPageTr(const char* text)
{
    return QCoreApplication::translate("DsVexaScript", text);
}

// The names a script can use: "SOURCE.<column>" for the source table's
// columns and "<class>.<column>" for the target class's.
QSet<QString> KnownIds(const MappingManager* manager, const std::wstring& targetClass)
{
    QSet<QString> ids;
    // Either half may be absent: a null manager gives no SOURCE names, and an empty or unknown
    // target class gives no class names.
    if (manager) {
        const vexa::TableDef& source = manager->table();
        for (int i = 0; i < source.ColumnCount(); ++i)
            ids.insert(QStringLiteral("SOURCE.%1").arg(QString::fromWCharArray(source[i].Name())));
    }
    const std::shared_ptr<Database>& db = ModelCity::GetActiveCityDb();
    if (db && !targetClass.empty()) {
        if (const vexa::TableDef* target = db->Schema()[targetClass.c_str()]) {
            const QString name = QString::fromStdWString(targetClass);
            for (int i = 0; i < target->ColumnCount(); ++i)
                ids.insert(QStringLiteral("%1.%2").arg(name, QString::fromWCharArray((*target)[i].Name())));
        }
    }
    return ids;
}

} // namespace

DsVexaScript::DsVexaScript(MappingManager* manager, MappingEditorFactory* factory, QWidget* parent)
    : DsVexaWidget(manager, factory, parent)
    , m_ui(std::make_shared<Ui_DsVexaScript>())
{
    m_ui->setupUi(this);
    m_ui->edtScript->installEventFilter(this);
    connect(m_ui->btnEdit, &QPushButton::clicked, this, &DsVexaScript::onEditClicked);
    connect(m_ui->btnRevert, &QPushButton::clicked, this, &DsVexaScript::onRevertClicked);
    connect(m_ui->edtScript, &QPlainTextEdit::textChanged, this, &DsVexaScript::onScriptEdited);
}

DsVexaScript::~DsVexaScript()
{
    // The editor is a child widget that the base class destroys after m_ui is released, and
    // eventFilter() reads m_ui.
    m_ui->edtScript->removeEventFilter(this);
}

QString DsVexaScript::title() const
{
    return ScriptPageTr("Script");
}

bool DsVexaScript::accepts(const api::VexaDataImportConfig& config) const
{
    return !config.isContourData();
}

void DsVexaScript::refreshPage()
{
    // Typing noted for the former selection must not be written into the new one at the next loss
    // of focus.
    m_edited = false;
    if (m_vexaConfigs.empty())
        return;
    // The page applies only to configurations of one target class; it
    // comes back as soon as they share one again.
    const std::wstring targetClass = m_vexaConfigs.front()->m_targetClassName;
    for (const auto& config : m_vexaConfigs)
        if (config->m_targetClassName != targetClass) {
            setEnabled(false);
            return;
        }
    setEnabled(true);

    // getScript() returns true for a generated script and false for a stored one. With one
    // generated among three, the count is 1: Edit is enabled because one script can still be
    // stored, and Revert because 1 < 3 means that some are stored.
    std::size_t generated = 0;
    std::wstring first;
    if (m_vexaConfigs.front()->getScript(first))
        ++generated;
    bool differ = false;
    for (std::size_t i = 1; i < m_vexaConfigs.size(); ++i) {
        std::wstring script;
        if (m_vexaConfigs[i]->getScript(script))
            ++generated;
        if (script != first)
            differ = true;
    }
    m_ui->btnEdit->setEnabled(generated > 0);
    m_ui->btnRevert->setEnabled(generated < m_vexaConfigs.size());

    // Text set by the program must not reach onScriptEdited() and count as typing. The previous
    // blocking state is put back afterwards.
    const bool blocked = m_ui->edtScript->blockSignals(true);
    if (differ) {
        m_ui->edtScript->setPlainText(MultiValueBase::MultipleValuesString());
        m_ui->edtScript->setEnabled(false);
    } else {
        const QString text = QString::fromStdWString(first);
        // Setting equal text again would still reset the cursor and the undo history.
        if (m_ui->edtScript->toPlainText() != text)
            m_ui->edtScript->setPlainText(text);
        m_ui->edtScript->setKnownIds(KnownIds(m_manager, targetClass));
        // Equal scripts are not enough: a single generated one keeps the editor locked until Edit
        // has stored it.
        m_ui->edtScript->setEnabled(generated == 0);
    }
    m_ui->edtScript->blockSignals(blocked);
    m_edited = false;
}

void DsVexaScript::onEditClicked()
{
    try {
        for (const auto& config : m_vexaConfigs) {
            std::wstring script;
            config->getScript(script);
            config->m_script = script;
        }
        // Signalled after the loop, so that pages reloading on it find the script stored in every
        // configuration.
        if (m_manager)
            m_manager->signalScriptChanged();
        emit modified();
    } catch (const std::exception& e) {
        // Qt does not support exceptions that leave a slot, so a failure ends here in the log and
        // the signals are skipped.
        ZYL_LOG_ERROR(L"The import scripts could not be stored: " << A2W_SLOW(e.what()));
    }
}

void DsVexaScript::onRevertClicked()
{
    try {
        // An empty m_script means that nothing is stored, and the configuration goes back to its
        // generated script.
        for (const auto& config : m_vexaConfigs)
            config->m_script.clear();
        if (m_manager)
            m_manager->signalScriptChanged();
        emit modified();
    } catch (const std::exception& e) {
        ZYL_LOG_ERROR(L"The import scripts could not be dropped: " << A2W_SLOW(e.what()));
    }
}

void DsVexaScript::onScriptEdited()
{
    m_edited = true;
}

bool DsVexaScript::eventFilter(QObject* watched, QEvent* event)
{
    // The enabled test keeps the "multiple values" text, which is shown in a disabled editor, out
    // of the configurations. The event is passed on in any case, so the editor still handles its
    // own loss of focus.
    if (m_edited && watched == m_ui->edtScript && m_ui->edtScript->isEnabled() && event->type() == QEvent::FocusOut) {
        const std::wstring text = m_ui->edtScript->toPlainText().toStdWString();
        for (const auto& config : m_vexaConfigs)
            config->m_script = text;
    }
    return DsVexaWidget::eventFilter(watched, event);
}

} // namespace zyl
