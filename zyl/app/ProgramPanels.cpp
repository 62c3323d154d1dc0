/*
 * Describes the program's dock panels and hands the descriptions to the panel registry. Each one
 * starts in DocumentPanel with the settings most panels share, is changed where the panel differs,
 * and gets its Window entry from Entry. The widgets come from the factories kept in the
 * descriptors. The factories of the model explorer and the themes bind their panel to the active
 * document and again on ZylApplication's DocumentActivated; other panels follow the document
 * themselves or are served by the main window.
 */
#include "ProgramPanels.h"

#include "AtelioMainWindow.h"
#include "DataSources/DataSourceExplorer.h"
#include "PanelRegistry.h"
#include "Content/ContentBrowser.h"
#include "Proposals/ProposalDialog.h"
#include "ScriptingWidget.h"
#include "VisualEffectsWidget.h"
#include "ZylApplication.h"
#include "ZylDocument.h"
#include "Utils/SmartCityUIWrapper.h"
#include "Widgets/DataTable/VexaTableView.h"
#include "Widgets/Log/LogView.h"
#include "Widgets/ModelExplorerTree/ModelExplorerModel.h"
#include "Widgets/ModelExplorerTree/ModelExplorerTreeWidget.h"
#include "Widgets/Properties/CityObjectPropertyWidget.h"
#include "Widgets/Theming/ThemingModel.h"
#include "Widgets/Theming/ThemingWidget.h"

#include <QCoreApplication>

namespace zyl {

namespace {

// The model explorer's dock: the model explorer panel over the active
// document's explorer; it follows the active document.
QWidget* MakeModelExplorerPanel(AtelioMainWindow&, QWidget* dock)
{
    auto* panel = new zyl::ModelExplorerTreeWidget(dock);
    // One lambda serves both the signal and the first binding below, so the two cannot drift
    // apart.
    const auto bind = [panel](zyl::ZylDocument* document) {
        // The document keeps its explorer; the panel only shows it.
        panel->setModel(zyl::ModelExplorerModel::Of(document).get());
    };
    zyl::ZylApplication* app = zyl::ZylApplication::Instance();
    // The panel is the connection's context object: Qt drops the connection when the panel is
    // destroyed, so the captured pointer is not used after that.
    QObject::connect(app, &zyl::ZylApplication::DocumentActivated, panel, bind);
    // The signal tells only of later activations. A dock made while a document is already active
    // would show no model until the next switch without this call.
    bind(app->ActiveDocument());
    return panel;
}

// The proposals dock: the panel follows the active document itself; the
// window hears of the proposal that became current and of the style
// catalogues a version change touched.
QWidget* MakeProposalsPanel(AtelioMainWindow& window, QWidget* dock)
{
    auto* panel = new zyl::ProposalDialog(dock);
    // Both connections join the panel to the window, so Qt ends them when either of the two is
    // destroyed.
    QObject::connect(panel, &zyl::ProposalDialog::ProposalChanged, &window, &AtelioMainWindow::UpdateProposal);
    QObject::connect(panel, &zyl::ProposalDialog::StyleCatalogsChanged, &window,
                     &AtelioMainWindow::UpdateStylePreviews);
    return panel;
}

// The themes dock: the theming panel over the active document's model
// explorer and themes, bound again on every activation.
QWidget* MakeThemesPanel(AtelioMainWindow&, QWidget* dock)
{
    auto* panel = new zyl::ThemingWidget(dock);
    const auto bind = [panel](zyl::ZylDocument* document) {
        if (!document)
            return;
        const auto explorer = zyl::ModelExplorerModel::Of(document);
        // The service is looked up by its interface, but the panel takes the concrete model.
        // RegisterProgramServices registers ThemingModel for IThemingModel; with another
        // implementation in its place the cast gives null, and the panel is handed a null model.
        const auto themes = std::dynamic_pointer_cast<zyl::ThemingModel>(document->Service<zyl::IThemingModel>());
        panel->setModelExplorerModel(explorer.get());
        panel->setThemingModel(themes.get());
    };
    zyl::ZylApplication* app = zyl::ZylApplication::Instance();
    QObject::connect(app, &zyl::ZylApplication::DocumentActivated, panel, bind);
    // As in the model explorer's factory, the document active now has to be bound by hand.
    bind(app->ActiveDocument());
    return panel;
}

// Dock titles in the window's context, Window entries in its form's.
QString PanelTr(const char* text)
{
    return AtelioMainWindow::tr(text);
}

// The context is written out as a string here, while PanelTr takes its own from the class. Qt
// finds a translation only under the exact context and source text, so a text moved from one
// helper to the other can lose its translation.
QString FormTr(const char* text)
{
    return QCoreApplication::translate("AtelioMainWindow", text);
}

// A side panel of a document: left or right, in its area's tab group.
PanelDescriptor DocumentPanel(const char* id, const char* title, const char* objectName, Qt::DockWidgetArea area,
                              bool tabbed, PanelDescriptor::Factory factory)
{
    // The title is translated here, at registration, and stored as plain text: translators have to
    // be installed before, and a later change of language does not reach the descriptor. The id
    // and object name are read as Latin-1, so they should stay ASCII.
    PanelDescriptor panel;
    panel.id = QLatin1String(id);
    panel.title = PanelTr(title);
    panel.objectName = QLatin1String(objectName);
    panel.area = area;
    panel.tabbed = tabbed;
    // The common case. The scripting window and the log view set this back to false after the
    // call.
    panel.needsDocument = true;
    panel.factory = std::move(factory);
    panel.onToolbar = true;
    return panel;
}

// The Window entry of a panel.
PanelDescriptor& Entry(PanelDescriptor& panel, const char* actionName, const char* text, const char* iconText,
                       const char* toolTip, const char* shortcut, const char* icon, const char* themeIcon)
{
    panel.actionName = QLatin1String(actionName);
    panel.actionText = FormTr(text);
    // A nullptr for iconText or toolTip becomes an empty string: Data Sources gives no iconText,
    // Log gives neither.
    panel.iconText = iconText ? FormTr(iconText) : QString();
    panel.toolTip = toolTip ? FormTr(toolTip) : QString();
    // The shortcut goes through translation as well, so a language may replace keys such as Alt+1.
    panel.shortcut = FormTr(shortcut);
    panel.icon = QLatin1String(icon);
    panel.themeIcon = QLatin1String(themeIcon);
    // This is the caller's own descriptor, not a new one. As an lvalue it is copied by push_back,
    // so a field set on the local variable after that line would not reach the list; the
    // adjustments therefore stand before each push_back.
    return panel;
}

} // namespace

void RegisterProgramPanels(PanelRegistry& registry)
{
    // The order of the list is the order of registration, and so of the Window menu; a new panel
    // goes in at its place in the menu.
    std::vector<PanelDescriptor> panels;

    // The data sources dock follows the active document itself.
    PanelDescriptor dataSources =
        DocumentPanel("DataSources", "Data Sources", "DataSourceExplorerDock", Qt::LeftDockWidgetArea, true,
                      [](AtelioMainWindow&, QWidget* dock) -> QWidget* { return new zyl::DataSourceExplorer(dock); });
    dataSources.needsActiveDocument = true;
    panels.push_back(Entry(dataSources, "action_Window_Data_Sources", "&Data Sources", nullptr, "View Data Sources",
                           "Alt+1", ":/Icons/MainMenu/data_sources_32.png", "server-database"));

    // The properties of the selection follow the active document
    // themselves.
    PanelDescriptor properties = DocumentPanel(
        "Properties", "Properties", "PropertiesDock", Qt::LeftDockWidgetArea, false,
        [](AtelioMainWindow&, QWidget* dock) -> QWidget* { return new zyl::CityObjectPropertyWidget(dock); });
    panels.push_back(Entry(properties, "action_Window_Inspector", "&Properties", "Properties",
                           "View the Property Inspector", "Alt+2", ":/Icons/MainMenu/inspector_32.png",
                           "document-properties"));

    PanelDescriptor explorer = DocumentPanel("ModelExplorer", "Model Explorer", "ModelExplorerDock",
                                             Qt::LeftDockWidgetArea, true, MakeModelExplorerPanel);
    explorer.needsActiveDocument = true;
    panels.push_back(Entry(explorer, "action_Window_Model_Explorer", "&Model Explorer", nullptr,
                           "View the Model Explorer", "Alt+3", ":/Icons/MainMenu/model_explorer_32.png",
                           "view-list-tree"));

    PanelDescriptor proposals =
        DocumentPanel("Proposals", "Proposals", "ProposalDock", Qt::LeftDockWidgetArea, false, MakeProposalsPanel);
    panels.push_back(Entry(proposals, "action_Window_Proposal", "P&roposals", "Proposals", "View Proposals", "Alt+4",
                           ":/Icons/MainMenu/proposals_32.png", "vcs-branch"));

    PanelDescriptor themes =
        DocumentPanel("Themes", "Themes", "ThemesDock", Qt::LeftDockWidgetArea, true, MakeThemesPanel);
    themes.needsActiveDocument = true;
    panels.push_back(Entry(themes, "action_Window_Theming", "&Themes", nullptr, "View Themes", "Alt+5",
                           ":/Icons/MainMenu/theme_32.png", "color-fill"));

    // The style palette: the content browser over the active document's
    // styles.
    PanelDescriptor palette =
        DocumentPanel("StylePalette", "Style Palette", "StyleExplorerDock", Qt::RightDockWidgetArea, true,
                      [](AtelioMainWindow&, QWidget* dock) -> QWidget* { return new zyl::ContentBrowser(dock); });
    panels.push_back(Entry(palette, "action_Window_Style_Palettes", "&Style Palette", "Style Palette",
                           "View the Style Palette", "Alt+6", ":/Icons/MainMenu/style_palette_32.png",
                           "preferences-desktop-color"));

    // The style rules of the active document, from the city-styles library.
    PanelDescriptor rules = DocumentPanel("StyleRules", "Style Rules", "RuleExplorerDock", Qt::RightDockWidgetArea,
                                          true, [](AtelioMainWindow&, QWidget* dock) -> QWidget* {
                                              // Without an instance of the styles wrapper the
                                              // factory returns null instead of a widget, so code
                                              // that runs factories has to cope with a null
                                              // result.
                                              zyl::SmartCityUIWrapper* styles = zyl::SmartCityUIWrapper::Instance();
                                              return styles ? styles->createStyleRulesWidget(dock) : nullptr;
                                          });
    panels.push_back(Entry(rules, "action_Window_Style_Rules", "Style &Rules", nullptr, "View Style Rules", "Alt+7",
                           ":/Icons/MainMenu/style_rules_32.png", "view-list-details"));

    // This factory passes the main window to the widget instead of the dock, as do those of the
    // data table and the log.
    PanelDescriptor effects = DocumentPanel(
        "VisualEffects", "Visual Effects", "VisualEffectsDock", Qt::RightDockWidgetArea, true,
        [](AtelioMainWindow& window, QWidget*) -> QWidget* { return new zyl::VisualEffectsWidget(&window); });
    effects.freshOnShow = true;
    panels.push_back(Entry(effects, "action_Window_VisualEffects", "&Visual Effects", nullptr, "View Visual Effects",
                           "Alt+8", ":/Icons/MainMenu/visual_effects_32.png", "preferences-desktop-effects"));

    // The data table: the window gives it its model and content as it
    // shows.
    PanelDescriptor table = DocumentPanel("DataTable", "Data Table", "DataTableDock", Qt::BottomDockWidgetArea, true,
                                          [](AtelioMainWindow& window, QWidget*) -> QWidget* {
                                              auto* view = new zyl::VexaTableView(&window);
                                              view->setObjectName(QStringLiteral("DataTableView"));
                                              return view;
                                          });
    // The default area given above, the bottom, has to be among the areas allowed here.
    table.areas = Qt::TopDockWidgetArea | Qt::BottomDockWidgetArea;
    table.onToolbar = false;
    // Both showing and hiding go through the window, since the factory makes only a bare view
    // without model or content.
    table.show = [](AtelioMainWindow& window, bool show) { window.ShowDataTableDock(show); };
    panels.push_back(Entry(table, "action_Window_Data_Table", "D&ata Table", nullptr, "View source data in a table",
                           "Ctrl+1", ":/resources/editclear.png", "view-list-details"));

    // The scripting window and the log view stay when the last document
    // closes.
    PanelDescriptor scripting =
        DocumentPanel("Scripting", "Scripting", "ScriptingDock", Qt::BottomDockWidgetArea, true,
                      [](AtelioMainWindow&, QWidget* dock) -> QWidget* { return new zyl::ScriptingWidget(dock); });
    // These settings replace what DocumentPanel filled in, so they have to follow that call.
    scripting.areas = Qt::AllDockWidgetAreas;
    scripting.needsDocument = false;
    scripting.onToolbar = false;
    panels.push_back(Entry(scripting, "action_Window_Scripting", "S&cripting Window", "Scripting",
                           "View the Scripting Window", "Ctrl+2", "://resources/scripting.png", "utilities-terminal"));

    // The log model is asked of the window when the factory runs, not at registration, when no
    // window is passed in.
    PanelDescriptor log = DocumentPanel(
        "Log", "Log View", "LogViewDock", Qt::BottomDockWidgetArea, true,
        [](AtelioMainWindow& window, QWidget*) -> QWidget* { return new zyl::LogView(window.GetLogModel(), &window); });
    log.areas = Qt::AllDockWidgetAreas;
    log.needsDocument = false;
    log.onToolbar = false;
    panels.push_back(
        Entry(log, "action_Window_Log", "&Log", nullptr, nullptr, "Ctrl+3", ":/resources/log_16.png", "text-x-log"));

    // Registration comes last and in list order. The descriptors are moved from, so the list must
    // not be read after this loop.
    for (PanelDescriptor& panel : panels)
        registry.RegisterIfAbsent(std::move(panel));
}

} // namespace zyl
