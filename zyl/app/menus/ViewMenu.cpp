// The View menu's commands: skies and the sky cube map, the preferred level
// of detail, links and tooltips, the navigation widgets, the strips and bars
// of the window, full screen, the frame rate and generation.
#include "menus/ProgramMenus.h"

#include "AtelioMainWindow.h"
#include "AtelioView.h"
#include "MenuCommands.h"
#include "StatusBar.h"

#include "Helmring.h"
#include "ViewManager.h"
#include "ZylNavoraManager.h"
#include "ZylView.h"

#include <QAction>
#include <QSettings>
#include <QToolBar>

namespace zyl {

namespace {

AtelioView* ProgramView(const MenuCall& call)
{
    return qobject_cast<AtelioView*>(call.View());
}

// The wheel of the view's navigation; with started, only of a navigation
// that has been started (an entry's mark does not start it: the view's
// first frame does, and the marks are brought up to date then).
Navora::Helmring* Wheel(ZylView* view, bool started = false)
{
    ZylNavoraManager* manager = !view ? nullptr : started ? view->startedNavoraManager() : view->navoraManager();
    Navora::ViewManager* viewManager = manager ? manager->viewManager() : nullptr;
    return viewManager ? viewManager->GetHelmring() : nullptr;
}

// A sky entry carries its file (empty for no sky) and whether it is one of
// the model's own.
bool SetSky(const MenuCall& call)
{
    if (!call.View())
        return false;
    call.Window().SetSky(call.Value("View.Sky.DDSFile").toString(), call.Value("View.Sky.IsUserSky").toBool());
    return true;
}

bool CreateSkyCubemap(const MenuCall& call)
{
    call.Window().ShowCubeMapEditor();
    return true;
}

// A level's entry carries the level (0 low, 1 medium, 2 high); the entry
// that the choice unchecks does nothing.
bool PreferredLod(const MenuCall& call)
{
    if (!call.Checked(true))
        return true;
    bool number = false;
    const int lod = call.Value("View.LOD").toInt(&number);
    if (!number || lod < 0 || lod > 2)
        return false;
    if (QSettings* settings = call.Window().Settings())
        settings->setValue(QStringLiteral("View/LOD"), lod);
    call.Window().SetGeneratorLod(lod);
    return true;
}

// The level the generator works at is the checked entry.
void PreferredLodState(const MenuCall& call, QAction& action)
{
    action.setChecked(call.View() && action.data().toInt() == call.Window().GeneratorLod());
}

// A setting of the View menu and its checked entry.
struct ViewSetting {
    const char* key;
    bool otherwise;
};
constexpr ViewSetting kLinks{"View/ShowLinks", false};
constexpr ViewSetting kToolTips{"View/ShowToolTips", true};

bool SettingOn(const MenuCall& call, const ViewSetting& setting)
{
    QSettings* settings = call.Window().Settings();
    return settings ? settings->value(QLatin1String(setting.key), setting.otherwise).toBool() : setting.otherwise;
}

MenuCommand::State SettingState(ViewSetting setting)
{
    return [setting](const MenuCall& call, QAction& action) { action.setChecked(SettingOn(call, setting)); };
}

MenuCommand::Handler SettingSwitch(ViewSetting setting)
{
    return [setting](const MenuCall& call) {
        if (QSettings* settings = call.Window().Settings())
            settings->setValue(QLatin1String(setting.key), call.Checked(!SettingOn(call, setting)));
        call.Window().ApplyLinksAndToolTips();
        return true;
    };
}

// The navigation widgets can be checked only while a view shows them.
void GyrantState(const MenuCall& call, QAction& action)
{
    ZylView* view = call.View();
    action.setCheckable(view != nullptr);
    if (view)
        action.setChecked(view->startedNavoraManager() && view->isGyrantVisible());
}

bool Gyrant(const MenuCall& call)
{
    ZylView* view = call.View();
    if (!view)
        return false;
    view->setGyrantVisible(call.Checked(!view->isGyrantVisible()));
    return true;
}

void ReelcastState(const MenuCall& call, QAction& action)
{
    ZylView* view = call.View();
    action.setCheckable(view != nullptr);
    if (!view)
        return;
    ZylNavoraManager* manager = view->startedNavoraManager();
    action.setChecked(manager && manager->isReelcastVisible());
}

bool Reelcast(const MenuCall& call)
{
    ZylView* view = call.View();
    ZylNavoraManager* manager = view ? view->navoraManager() : nullptr;
    if (!manager || !manager->isCoordinateSystemValid())
        return false;
    manager->setReelcastVisible(!manager->isReelcastVisible());
    return true;
}

bool WheelOpen(ZylView* view)
{
    Navora::Helmring* wheel = Wheel(view, true);
    return wheel && wheel->GetActiveWheelIndex() != Navora::ViewManager::kNoWheel;
}

void HelmringState(const MenuCall& call, QAction& action)
{
    ZylView* view = call.View();
    action.setCheckable(view != nullptr);
    if (view)
        action.setChecked(WheelOpen(view));
}

// A closed wheel opens as the full navigation wheel; an open one closes.
bool Helmring(const MenuCall& call)
{
    Navora::Helmring* wheel = Wheel(call.View());
    if (!wheel)
        return false;
    wheel->ShowWheel(
        wheel->GetActiveWheelIndex() == Navora::ViewManager::kNoWheel ? 2u : unsigned(Navora::ViewManager::kNoWheel));
    return true;
}

void ToolStripState(const MenuCall& call, QAction& action)
{
    if (AtelioView* view = ProgramView(call)) {
        action.setCheckable(true);
        action.setChecked(view->IsToolStripVisible());
    }
}

bool ToolStrip(const MenuCall& call)
{
    AtelioView* view = ProgramView(call);
    const bool shown =
        call.Checked(view ? !view->IsToolStripVisible()
                          : !call.Window().ReadVisibleSetting(QStringLiteral("MainWindow/Toolstrip"), true));
    if (view)
        view->SetToolStripVisible(shown);
    call.Window().WriteVisibleSetting(QStringLiteral("MainWindow/Toolstrip"), shown);
    return true;
}

void DrawStripState(const MenuCall& call, QAction& action)
{
    if (AtelioView* view = ProgramView(call)) {
        action.setCheckable(true);
        action.setChecked(view->IsDrawStripVisible());
    }
}

// Flipped from the view's own state (the entry's may disagree); without a
// program view the setting flips. A script may ask for a state.
bool DrawStrip(const MenuCall& call)
{
    AtelioView* view = ProgramView(call);
    const QString key = QStringLiteral("MainWindow/Drawstrip");
    const bool flipped = view ? !view->IsDrawStripVisible() : !call.Window().ReadVisibleSetting(key, false);
    const QString asked = QStringLiteral("checked");
    const bool shown = call.Arguments().contains(asked) ? call.Arguments().value(asked).toBool() : flipped;
    if (view)
        view->SetDrawStripVisible(shown);
    call.Window().WriteVisibleSetting(key, shown);
    if (QAction* action = call.Action())
        action->setChecked(shown);
    return true;
}

void ToolbarState(const MenuCall& call, QAction& action)
{
    QToolBar* toolbar = call.Window().MainToolbar();
    action.setChecked(toolbar && toolbar->isVisible());
}

bool Toolbar(const MenuCall& call)
{
    QToolBar* toolbar = call.Window().MainToolbar();
    const bool shown = call.Checked(!(toolbar && toolbar->isVisible()));
    if (toolbar)
        toolbar->setVisible(shown);
    call.Window().WriteVisibleSetting(QStringLiteral("MainWindow/Toolbar"), shown);
    return true;
}

// The entry follows the setting: one that differs is triggered, which
// brings the status bar and the entry in line with it.
void StatusbarState(const MenuCall& call, QAction& action)
{
    if (call.Window().ReadVisibleSetting(QStringLiteral("MainWindow/Statusbar"), true) != action.isChecked())
        action.trigger();
}

bool Statusbar(const MenuCall& call)
{
    const QString key = QStringLiteral("MainWindow/Statusbar");
    const bool shown = call.Checked(!call.Window().ReadVisibleSetting(key, true));
    if (AtelioView* view = ProgramView(call))
        if (StatusBar* bar = view->GetStatusBar())
            bar->SetShown(shown);
    call.Window().WriteVisibleSetting(key, shown);
    return true;
}

void FullScreenState(const MenuCall& call, QAction& action)
{
    action.setChecked(call.Window().IsFullScreen());
}

bool FullScreen(const MenuCall& call)
{
    call.Window().ToggleFullScreen();
    return true;
}

// The frame rate of the active view's status bar (Ctrl+Alt+Shift+F).
bool FrameRate(const MenuCall& call)
{
    AtelioView* view = ProgramView(call);
    StatusBar* bar = view ? view->GetStatusBar() : nullptr;
    if (!bar)
        return false;
    bar->ToggleFrameRate();
    return true;
}

bool Regenerate(const MenuCall& call)
{
    call.Window().RunGeneration(false, AtelioMainWindow::tr("Generating model"));
    return true;
}

bool ResumeGeneration(const MenuCall& call)
{
    call.Window().RunGeneration(true, AtelioMainWindow::tr("Generating model"));
    return true;
}

} // namespace

void RegisterViewMenu(MenuCommandRegistry& registry)
{
    using namespace MenuRules;
    registry.Register({"Command.View.SetSky", {}, NeedsView, SetSky});
    registry.Register({"Command.View.CreateSkyCubemap", "action_View_CreateSkyCubemap", NeedsView, CreateSkyCubemap});
    registry.Register({"Command.View.PreferredLOD", {}, NeedsView, PreferredLod, PreferredLodState});
    registry.Register(
        {"Command.View.Links", "action_View_Links", NeedsView, SettingSwitch(kLinks), SettingState(kLinks)});
    registry.Register({"Command.View.Tooltips", "action_View_Tooltips", NeedsView, SettingSwitch(kToolTips),
                       SettingState(kToolTips)});
    registry.Register({"Command.View.Gyrant", "action_View_Gyrant", NeedsView, Gyrant, GyrantState});
    registry.Register({"Command.View.Reelcast", "action_View_Reelcast", NeedsView, Reelcast, ReelcastState});
    registry.Register({"Command.View.Helmring", "action_View_Helmring", NeedsView, Helmring, HelmringState});
    registry.Register({"Command.View.ToolStrip", "action_View_ShowToolStrip", NeedsView, ToolStrip, ToolStripState});
    registry.Register({"Command.View.DrawStrip", "action_View_ShowDrawStrip", NeedsView, DrawStrip, DrawStripState});
    registry.Register({"Command.View.Toolbar", "action_View_ShowToolbar", {}, Toolbar, ToolbarState});
    registry.Register({"Command.View.Statusbar", "action_View_ShowStatusbar", {}, Statusbar, StatusbarState});
    registry.Register({"Command.View.FullScreen", "action_View_Full_Screen", {}, FullScreen, FullScreenState});
    registry.Register({"Command.View.FrameRate", "Action.View.FrameRate", {}, FrameRate});
    registry.Register({"Command.View.ResumeGeneration", "action_View_Resume_Generation", NeedsModel, ResumeGeneration});
    registry.Register({"Command.View.Regenerate", "action_View_Generate", NeedsModel, Regenerate});
}

} // namespace zyl
