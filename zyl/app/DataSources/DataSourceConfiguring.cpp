// The dock's configuring of its selected data sources (the configuration
// dialog and what its result asks for, the interactive placing in the view),
// the base layers dialog and the reconnecting of moved source files.
#include "DataSourceExplorer.h"

#include "AppMessageBox.h"
#include "AtelioMainWindow.h"
#include "DataSourceConfigurationDlg.h"
#include "DataSourceReconnectDlg.h"

#include "DataImportConfig.h"
#include "Log.h"
#include "StringConvert.h"
#include "Tools/ModelPlacementTool.h"
#include "Tools/ToolManager.h"
#include "VexaException.h"
#include "Widgets/Visibility/GSVManager.h"
#include "ZylApplication.h"
#include "ZylDocument.h"
#include "ZylMainWindow.h"
#include "ZylView.h"
#include "ui_DataSourceExplorer.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QTreeWidget>

#include <exception>
#include <vector>

namespace zyl {

namespace {

QString ConfiguringTr(const char* text)
{
    return QCoreApplication::translate("DataSourceExplorer", text);
}

ZylMainWindow* MainWindow()
{
    ZylApplication* app = ZylApplication::Instance();
    return app ? app->MainWindow() : nullptr;
}

void ShowViewToolbars(ZylMainWindow* window, bool show)
{
    if (auto* program = qobject_cast<zyl::AtelioMainWindow*>(window))
        program->ShowViewToolbars(show);
}

} // namespace

void DataSourceExplorer::onConfigureDataSourcesAction()
{
    if (const Hooks::Configure::Function configure = AppServices::Get<Hooks::Configure>()) {
        configure(*this);
        return;
    }
    if (m_placing || !ensureCredentials())
        return;
    const ConfigList selected = selectedConfigs();
    const std::vector<ConfigPtr> configs(selected.begin(), selected.end());
    if (configs.empty())
        return;
    int result = DataSourceConfigurationDlg::Cancelled;
    try {
        result = DataSourceConfigurationDlg::Run(configs, this);
    } catch (const std::exception& e) {
        ZYL_LOG_ERROR(L"The configuration dialog failed: " << A2W_SLOW(e.what()));
    } catch (...) {
        ZYL_LOG_ERROR(L"The configuration dialog failed.");
    }
    ZylMainWindow* window = MainWindow();
    if (result == DataSourceConfigurationDlg::InteractivePlacing) {
        if (startPlacing(configs))
            return;
        // Nothing to place in: the configurations are still edited and
        // unsaved, so the dialog comes back for the user to keep or drop
        // them.
        AppMessageBox::Ask(QMessageBox::Warning, this, ConfiguringTr("Interactive Placing"),
                           ConfiguringTr("The data sources cannot be placed interactively: no 3D view of the model "
                                         "takes the placement tool now."),
                           QMessageBox::Ok);
        onConfigureDataSourcesAction();
        return;
    }
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    for (const ConfigPtr& config : configs)
        if (config)
            DataSourceConfigurationDlg::StoreOrReread(config, result != DataSourceConfigurationDlg::Cancelled);
    QApplication::restoreOverrideCursor();
    if (result & DataSourceConfigurationDlg::AcceptedAndRefresh)
        onRefreshDataSourcesAction();
    ShowViewToolbars(window, true);
}

bool DataSourceExplorer::startPlacing(const std::vector<ConfigPtr>& configs)
{
    ZylMainWindow* window = MainWindow();
    ZylView* view = window ? window->ActiveDocumentView() : nullptr;
    ToolManager* tools = view ? view->GetToolManager() : nullptr;
    if (!tools || !m_placementTool)
        return false;
    m_placementTool->setConfigs(configs);
    // The tool is pushed before the window is made exclusive: a refused
    // tool leaves the window as it was, exclusive or not.
    if (!tools->PushTool(m_placementTool, false)) {
        ZYL_LOG_ERROR(L"The view refused the placement tool.");
        m_placementTool->setConfigs({});
        return false;
    }
    m_placing = true;
    m_placingView = view;
    m_placingViewChanged = connect(window, &ZylMainWindow::ActiveDocumentViewChanged, this, [this](ZylView* active) {
        if (m_placing && active != m_placingView.data())
            endPlacing(false);
    });
    // What the exclusive mode is about to disable: the enabled siblings of
    // the view and of each of its ancestors.
    m_disabledByPlacing.clear();
    for (QWidget* level = view; level && level->parentWidget(); level = level->parentWidget())
        for (QObject* child : level->parentWidget()->children())
            if (child != level && child->isWidgetType() &&
                !static_cast<QWidget*>(child)->testAttribute(Qt::WA_Disabled))
                m_disabledByPlacing.append(static_cast<QWidget*>(child));
    window->SetViewExclusive(true);
    ShowViewToolbars(window, false);
    view->setFocus(Qt::OtherFocusReason);
    return true;
}

void DataSourceExplorer::endPlacing(bool reopen)
{
    if (!m_placing)
        return;
    m_placing = false;
    disconnect(m_placingViewChanged);
    // The tool comes off the stack it was pushed on, and only when it is
    // still its top. A view the window no longer lists is closing: its tool
    // stack lets its tools go by itself and is not touched here.
    ZylMainWindow* window = MainWindow();
    ZylView* view = m_placingView.data();
    if (!view && reopen && m_document && m_document->ViewCount() > 0)
        view = m_document->ViewAt(0);
    m_placingView.clear();
    if (view && window && !window->documentViews().contains(view))
        view = nullptr;
    if (ToolManager* tools = view ? view->GetToolManager() : nullptr) {
        if (tools->CurrentTool() == m_placementTool)
            tools->PopTool();
        else if (tools->ContainsTool(m_placementTool))
            ZYL_LOG_WARN(L"The placement tool is not the view's current tool; it stays on the stack.");
    }
    if (view && window && window->ActiveDocumentView() == view) {
        window->SetViewExclusive(false);
    } else {
        for (const QPointer<QWidget>& widget : m_disabledByPlacing)
            if (widget)
                widget->setEnabled(true);
    }
    m_disabledByPlacing.clear();
    if (reopen) {
        onConfigureDataSourcesAction();
        return;
    }
    // The view went away under the placing: the edits stay unsaved in the
    // configurations, as after a cancelled placing, but no dialog opens
    // over a model that may be closing.
    m_placementTool->setConfigs({});
    ShowViewToolbars(window, true);
}

void DataSourceExplorer::onPlacingFinished(Tool*)
{
    endPlacing();
}

void DataSourceExplorer::onPlacingCanceled()
{
    endPlacing();
}

void DataSourceExplorer::onBaseLayerManagementAction()
{
    m_ui->treeDataSources->setEnabled(false);
    m_ui->treeDataSources->setEnabled(true);
    GSVManager dialog(this);
    DataSourceExplorer::runDialog(dialog);
}

void DataSourceExplorer::onReconnectAction()
{
    const ConfigList selected = selectedConfigs();
    const std::vector<ConfigPtr> configs(selected.begin(), selected.end());
    DataSourceReconnectDlg dialog(configs, this);
    if (DataSourceExplorer::runDialog(dialog) == QDialog::Accepted)
        onTreeSelectionChanged();
}

} // namespace zyl
