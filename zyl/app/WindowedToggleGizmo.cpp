/*
 * Builds the strip's single button and places it when constructed, testing the view, context,
 * application and main window before reading through them.
 */
#include "WindowedToggleGizmo.h"

#include "AtelioMainWindow.h"
#include "AtelioView.h"
#include "CanvasButtons.h"

#include "GrafoGraphicsContext.h"
#include "ZylApplication.h"

#include <QCoreApplication>

namespace zyl {

WindowedToggleGizmo::WindowedToggleGizmo(AtelioView* view)
    : zyl::ButtonGroupGizmo(nullptr, view ? view->GetGC() : nullptr, 0.f, 0.01f, false, false, -1)
    , m_view(view)
{
    zyl::GrafoGraphicsContext* gc = GC();
    zyl::ZylApplication* app = zyl::ZylApplication::Instance();
    auto* window = qobject_cast<AtelioMainWindow*>(app ? app->MainWindow() : nullptr);
    const QString icon = QString::fromWCharArray(gc ? gc->ResourcePath() : L"") +
                         QStringLiteral("/Visual_Assets/Icons/NavSelectToolbar/rib_vp_minimize_32.png");
    // Without an AtelioMainWindow the button is made with a null action.
    auto* exit = new ClickActionButton(gc, 56.f * 0.7f, CanvasButtons::LoadIcon(icon),
                                       window ? window->FullScreenAction() : nullptr);
    exit->SetTooltip(QCoreApplication::translate("QApplication", "Exit Full Screen").toStdWString());
    AddButton(exit, false);
    // Across the top of the view, in the middle.
    const float width = gc ? float(gc->DeviceWidth()) : 0.f;
    // The place is worked out once, from the device's width at this moment: a width of 1000 and a
    // strip of 40 give x = 480, and without a width x is 0.
    SetPositionAndDock(zyl::Vec<3, float>(width > 0.f ? (width - Width()) / 2.f : 0.f, 0.01f, 0.f));
}

WindowedToggleGizmo::~WindowedToggleGizmo() = default;

} // namespace zyl
