/*
 * Builds the canvas toolbar of a view, keeps its buttons in step with the drawing toolbar, and
 * carries its position from one instance to the next through the user settings. The constructor
 * adds the buttons in a fixed order, and SyncWithDrawStrip finds them again by index, so the two
 * must change together. Buttons act in one of two ways: by running a main window action, or by
 * pushing a tool on the view's tool stack. Both kinds do this in their Activate override, so
 * calling the base class's Activate by its qualified name changes a button without that side
 * effect.
 */
#include "AtelioMainToolbar.h"

#include "AtelioMainWindow.h"
#include "AtelioView.h"
#include "CanvasButtons.h"

#include "FlyoutButton.h"

#include "GrafoGraphicsContext.h"
#include "VisualizationUtils/GrafoImageUtil.h"
#include "ZylApplication.h"
#include "Commands/CommandActionMediator.h"
#include "Tools/ToolManager.h"
#include "Tools/ZylLookAtTool.h"

#include <QAction>
#include <QCoreApplication>
#include <QSettings>

#include <cmath>

namespace zyl {

namespace {

// Base size that the constructor scales: the explore button gets 56 * 0.7 = 39.2, the others 56 *
// 0.6 = 33.6.
constexpr float kButtonSize = 56.f;

// Null when there is no application, no main window yet, or a main window of another type; the
// constructor then passes null actions to the buttons.
AtelioMainWindow* Window()
{
    zyl::ZylApplication* app = zyl::ZylApplication::Instance();
    return qobject_cast<AtelioMainWindow*>(app ? app->MainWindow() : nullptr);
}

// The context must stay the same as in the QT_TRANSLATE_NOOP entries of the constructor's table,
// or their translations are not found.
QString Tr(const char* text)
{
    return QCoreApplication::translate("AtelioMainToolbar", text);
}

// A toggle that pushes a navigation tool on the view's stack while it is
// on and pops it again when switched off.
class NavoraToolButton : public zyl::ButtonGizmo {
public:
    NavoraToolButton(zyl::GrafoGraphicsContext* gc, float size, const zyl::IImagePtr& image,
                     std::shared_ptr<zyl::Tool> tool, AtelioView* view)
        : zyl::ButtonGizmo(gc, size, size, image, false, CanvasButtons::MinOpacity)
        , m_tool(std::move(tool))
        , m_view(view)
    {
        CanvasButtons::EnsureSize(*this, size);
    }
    // The body runs before m_tool is released, so the pointer compared with the stack is still
    // valid. The whole stack is emptied because the tool may lie below others.
    ~NavoraToolButton() override
    {
        // The stack never keeps a tool that goes.
        if (zyl::ToolManager* tools = m_view ? m_view->GetToolManager() : nullptr)
            if (tools->ContainsTool(m_tool.get()))
                tools->PopAllTools();
    }
    // Switching on an already current tool does not push it twice, and switching off pops only
    // when this tool is on top, so another button's tool is not removed by mistake. The button's
    // own state changes even without a view or tool manager.
    void Activate(bool on) override
    {
        if (zyl::ToolManager* tools = m_view ? m_view->GetToolManager() : nullptr) {
            if (on && tools->CurrentTool() != m_tool.get())
                tools->PushTool(m_tool.get(), false);
            else if (!on && tools->CurrentTool() == m_tool.get())
                tools->PopTool();
        }
        zyl::ButtonGizmo::Activate(on);
    }
    zyl::Tool* tool() const { return m_tool.get(); }

private:
    // The stack is handed only the raw pointer; this reference keeps the tool alive meanwhile.
    std::shared_ptr<zyl::Tool> m_tool;
    // Not owned, and used by the destructor too, so the view must outlive the button.
    AtelioView* m_view;
};

// Runs one action through the mediator when switched on and another when
// switched off.
class ToggleActionButton : public zyl::ButtonGizmo {
public:
    ToggleActionButton(zyl::GrafoGraphicsContext* gc, float size, const zyl::IImagePtr& image, QAction* on,
                       QAction* off)
        : zyl::ButtonGizmo(gc, size, size, image, false, CanvasButtons::MinOpacity)
        , m_on(on)
        , m_off(off)
    {
        CanvasButtons::EnsureSize(*this, size);
    }
    // There is no check for a change of state: each call that is not quiet runs an action, even
    // when the button already has the wanted state. Quiet holds back the action only, not the
    // change of the button.
    void Activate(bool on) override
    {
        if (!m_quiet)
            CanvasButtons::Execute(on ? m_on : m_off);
        zyl::ButtonGizmo::Activate(on);
    }
    // While quiet, switching the button runs no action.
    void SetQuiet(bool quiet) { m_quiet = quiet; }

private:
    QAction* m_on;
    QAction* m_off;
    bool m_quiet = false;
};

} // namespace

// The trailing slash lets callers append a bare file name. For L"/opt/res" the result is
// "/opt/res/Visual_Assets/Icons/NavSelectToolbar/"; a null folder counts as empty, so the path
// then starts at "/Visual_Assets".
QString AtelioMainToolbar::IconFolder(const wchar_t* resourceFolder)
{
    return QString::fromWCharArray(resourceFolder ? resourceFolder : L"") +
           QStringLiteral("/Visual_Assets/Icons/NavSelectToolbar/");
}

AtelioMainToolbar::AtelioMainToolbar(AtelioView* view)
    : zyl::ButtonGroupGizmo(nullptr, view ? view->GetGC() : nullptr, 0.f, 100.f, false, true, -1)
    , m_view(view)
{
    zyl::GrafoGraphicsContext* gc = GC();
    const QString folder = IconFolder(gc ? gc->ResourcePath() : nullptr);
    const auto icon = [&folder](const char* name) { return CanvasButtons::LoadIcon(folder + QLatin1String(name)); };
    AtelioMainWindow* window = Window();

    // 0: the selection flyout.
    auto* explore = new zyl::FlyoutButton(gc, kButtonSize * 0.7f, kButtonSize * 0.7f, icon("pointer_32.png"), false,
                                          CanvasButtons::MinOpacity);
    CanvasButtons::EnsureSize(*explore, kButtonSize * 0.7f);
    explore->SetTooltip(Tr("Explore Model").toStdWString());
    auto* flyout = new zyl::ButtonGroupGizmo(explore, gc, 0.f, 0.f, true, false, 0);
    const struct {
        const char* tooltip;
        const char* icon;
        const char* tool;
    } selections[] = {
        {QT_TRANSLATE_NOOP("AtelioMainToolbar", "Point Select"), "pointer_32.png", "Tool.Select"},
        {QT_TRANSLATE_NOOP("AtelioMainToolbar", "Window Select"), "select_window.png", "Tool.SelectWindow"},
        {QT_TRANSLATE_NOOP("AtelioMainToolbar", "Rectangle Select"), "select_spatial_rectangle_32.png",
         "Tool.SelectRectangle"},
        {QT_TRANSLATE_NOOP("AtelioMainToolbar", "Polygon Select"), "select_spatial_polygon.png", "Tool.SelectPolygon"},
        {QT_TRANSLATE_NOOP("AtelioMainToolbar", "Distance Select"), "select_radius_32.png", "Tool.SelectCircle"},
    };
    // The table holds untranslated text; Tr looks it up here, when the toolbar is made. The order
    // of the rows is the order in the flyout.
    for (const auto& row : selections) {
        QAction* action = view ? view->ToolAction(QLatin1String(row.tool)) : nullptr;
        auto* button = new ClickActionButton(gc, kButtonSize * 0.6f, icon(row.icon), action);
        button->SetTooltip(Tr(row.tooltip).toStdWString());
        flyout->AddButton(button, false);
    }
    explore->SetFlyout(flyout);
    AddButton(explore, false);

    // 1: the drawing toolbar's switch, 2: look at, 3: Reelcast.
    QAction* drawStrip = window ? window->DrawStripAction() : nullptr;
    // The same action serves for on and off, so either change of the button triggers it once.
    auto* draw = new ToggleActionButton(gc, kButtonSize * 0.6f, icon("drawtools_32.png"), drawStrip, drawStrip);
    draw->SetTooltip(Tr("Create/Edit Features").toStdWString());
    AddButton(draw, false);
    auto* lookAt = new NavoraToolButton(gc, kButtonSize * 0.6f, icon("NavBarLookAt_32.png"),
                                        std::make_shared<zyl::ZylLookAtTool>(), view);
    lookAt->SetTooltip(Tr("Look At").toStdWString());
    AddButton(lookAt, false);
    auto* reelcast = new ReelcastButton(gc, kButtonSize * 0.6f, icon("reelcast_32.png"),
                                        window ? window->ReelcastAction() : nullptr);
    reelcast->SetTooltip(Tr("Show/Hide Reelcast Panel...").toStdWString());
    AddButton(reelcast, false);

    // These defaults also hold when there is no application or no settings. A stored value that is
    // not a number reads as 0, for y too.
    int x = 0, y = 100;
    if (zyl::ZylApplication* app = zyl::ZylApplication::Instance())
        if (QSettings* settings = app->UserSettings()) {
            x = settings->value(QLatin1String(SettingX), 0).toInt();
            y = settings->value(QLatin1String(SettingY), 100).toInt();
        }
    SetPositionAndDock(zyl::Vec<3, float>(float(x), float(y), 0.f));
}

// The position is written only here, so a move reaches the settings when the toolbar is destroyed,
// and is lost if the application or its settings are gone by then.
AtelioMainToolbar::~AtelioMainToolbar()
{
    if (zyl::ZylApplication* app = zyl::ZylApplication::Instance())
        if (QSettings* settings = app->UserSettings()) {
            const zyl::Vec<3, float> position = Position();
            // Truncation goes towards zero: 12.9 is stored as 12 and -3.7 as -3.
            settings->setValue(QLatin1String(SettingX), int(std::trunc(position.x)));
            settings->setValue(QLatin1String(SettingY), int(std::trunc(position.y)));
        }
}

void AtelioMainToolbar::SyncWithDrawStrip(bool shown)
{
    // Indexes 0 to 2 are used below.
    if (ButtonCount() < 3)
        return;
    zyl::ButtonGizmo* explore = Button(0);
    zyl::ButtonGizmo* draw = Button(1);
    zyl::ButtonGizmo* lookAt = Button(2);
    if (shown) {
        // The qualified call bypasses any override, while the look-at button is switched through
        // its own Activate so that its tool also leaves the stack.
        explore->zyl::ButtonGizmo::Activate(false);
        lookAt->Activate(false);
        // The switch becomes the group's active item without running its
        // action again (the drawing toolbar is up already).
        auto* toggle = dynamic_cast<ToggleActionButton*>(draw);
        // Must come before ActivateItem, which may reach the button's override and run the drawing
        // toolbar's action again, and must be undone afterwards or user clicks would run nothing.
        if (toggle)
            toggle->SetQuiet(true);
        draw->zyl::ButtonGizmo::Activate(false);
        ActivateItem(draw);
        if (toggle)
            toggle->SetQuiet(false);
        return;
    }
    // The buttons return to what the group holds as active. With index 2 the look-at tool is
    // pushed again unless it is current; with index 1, the drawing switch itself, all three end up
    // off.
    const int active = ActiveIndex();
    explore->zyl::ButtonGizmo::Activate(active == 0);
    draw->zyl::ButtonGizmo::Activate(false);
    lookAt->Activate(active == 2);
}

} // namespace zyl
