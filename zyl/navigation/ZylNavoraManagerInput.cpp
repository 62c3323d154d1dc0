// Input of ZylNavoraManager: Qt events turned into the view manager's calls.
#include "ZylNavoraManager.h"

#include "Cam3DController.h"
#include "GrafoRenderer.h"
#include "ViewManager.h"
#include "ZylTipFrame.h"
#include "ZylToolTipContent.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QToolTip>
#include <QWheelEvent>
#include <QWidget>

#include <string>

namespace zyl {

namespace {

// The navigation library's key codes.
enum NavigationKey : int {
    kKeyShift = 0,
    kKeyControl = 1,
    kKeyWalkToggle = 2, // Shift+W, sent as a release
    kKeyUp = 3,
    kKeyDown = 4,
    kKeyRight = 5,
    kKeyLeft = 6,
    kKeyDelete = 7,
    kKeyEscape = 8,
    kKeyPlus = 11,
    kKeySpace = 12,
    kKeyEnter = 13,
};

// One row of the key table: a Qt key and the library code sent for it.
struct KeyEntry {
    int qtKey;
    int code;
};

// Keys with the same code on press and release. W is handled apart: it
// acts on its press only.
const KeyEntry kKeys[] = {
    {Qt::Key_Shift, kKeyShift},   {Qt::Key_Control, kKeyControl}, {Qt::Key_Up, kKeyUp},
    {Qt::Key_Down, kKeyDown},     {Qt::Key_Right, kKeyRight},     {Qt::Key_Left, kKeyLeft},
    {Qt::Key_Delete, kKeyDelete}, {Qt::Key_Escape, kKeyEscape},   {Qt::Key_Plus, kKeyPlus},
    {Qt::Key_Equal, kKeyPlus},    {Qt::Key_Space, kKeySpace},     {Qt::Key_Return, kKeyEnter},
    {Qt::Key_Enter, kKeyEnter},
};

// -1 when the key is not a navigation key.
int KeyCode(int qtKey)
{
    // Several Qt keys may share a code: Plus and Equal both give 11, Return and Enter both give
    // 13. The reverse lookup would therefore not be unique.
    for (const KeyEntry& k : kKeys) {
        if (k.qtKey == qtKey)
            return k.code;
    }
    return -1;
}

// The release reported for a press whose release never arrived; far outside
// any view, so nothing under it reacts.
constexpr int kLostReleasePosition = 32767;
// Wrapping keeps the cursor this far inside the visible part of the view.
constexpr int kWrapMargin = 2;

} // namespace

// Cuts the view's global rectangle against each screen and returns the bounding box of the pieces
// in view coordinates. A view of 800 by 600 that hangs 100 pixels off the left of a single screen
// gives x 100, y 0, width 700, height 600. Without a view, or with nothing visible, the result is
// empty.
QRect ZylNavoraManager::onscreenRect() const
{
    if (!viewWidget)
        return QRect();
    const QRect global(viewWidget->mapToGlobal(QPoint(0, 0)), viewWidget->size());
    QRect visible;
    for (const QScreen* screen : QGuiApplication::screens())
        visible |= global & screen->geometry();
    if (visible.isEmpty())
        return QRect();
    return QRect(viewWidget->mapFromGlobal(visible.topLeft()), visible.size());
}

// Moves a cursor that left the area to the opposite edge and adds the jump to cursorWrapOffset, so
// the returned position runs on smoothly. In a fully visible view 800 wide the area spans x 2 to
// 797, width 796: a cursor at 798 is put at 2, the offset becomes 796 and the result is still 798.
QPoint ZylNavoraManager::wrapCursor(const QPoint& position)
{
    if (!cursorWrapActive)
        return position;
    const QRect area = onscreenRect().adjusted(kWrapMargin, kWrapMargin, -kWrapMargin, -kWrapMargin);
    QPoint p = position;
    if (p.x() < area.left()) {
        p.setX(area.right());
        cursorWrapOffset.rx() -= area.width();
    } else if (p.x() > area.right()) {
        p.setX(area.left());
        cursorWrapOffset.rx() += area.width();
    }
    if (p.y() < area.top()) {
        p.setY(area.bottom());
        cursorWrapOffset.ry() -= area.height();
    } else if (p.y() > area.bottom()) {
        p.setY(area.top());
        cursorWrapOffset.ry() += area.height();
    }
    // The cursor is moved only after a wrap. The edge it lands on counts as inside, so the move
    // event this causes does not wrap again.
    if (p != position && viewWidget)
        QCursor::setPos(viewWidget->mapToGlobal(p));
    return p + cursorWrapOffset;
}

Qt::MouseButtons ZylNavoraManager::heldButtons() const
{
    return QApplication::mouseButtons();
}

namespace {

// The library counts rows from the bottom of the view.
int FlipY(const QWidget* view, int y)
{
    // In a view 600 high, row 0 becomes 599 and row 599 becomes 0.
    return (view ? view->height() : 0) - y - 1;
}

// Other buttons answer false, which leaves the event to the view. IsNavigationButton lists the
// same three buttons and has to change along with this switch and the one in ButtonUp.
bool ButtonDown(Navora::ViewManager& vm, Qt::MouseButton button, int x, int y)
{
    switch (button) {
    case Qt::LeftButton: return vm.OnLeftButtonDown(x, y);
    case Qt::RightButton: return vm.OnRightButtonDown(x, y);
    case Qt::MiddleButton: return vm.OnMiddleButtonDown(x, y);
    default: return false;
    }
}

bool ButtonUp(Navora::ViewManager& vm, Qt::MouseButton button, int x, int y)
{
    switch (button) {
    case Qt::LeftButton: return vm.OnLeftButtonUp(x, y);
    case Qt::RightButton: return vm.OnRightButtonUp(x, y);
    case Qt::MiddleButton: return vm.OnMiddleButtonUp(x, y);
    default: return false;
    }
}

bool IsNavigationButton(Qt::MouseButton button)
{
    return button == Qt::LeftButton || button == Qt::RightButton || button == Qt::MiddleButton;
}

} // namespace

// Reports the position first and then the button, so the library knows where the pointer is when
// the press arrives. The view manager may run a menu or dialog inside the press call, which is why
// the button's state is checked again afterwards.
bool ZylNavoraManager::mousePressEvent(QMouseEvent* event)
{
    if (!event)
        return false;
    const QPoint w = wrapCursor(event->pos());
    // Cleared only after wrapCursor has used it: the press is placed in the old coordinates and a
    // new drag starts from a zero offset.
    cursorWrapOffset = QPoint();
    bool consumed = false;
    if (viewMgr) {
        viewMgr->OnMouseMove(w.x(), FlipY(viewWidget, w.y()));
        consumed = ButtonDown(*viewMgr, event->button(), w.x(), FlipY(viewWidget, w.y()));
        // Wrapping is on only while the library captures the mouse; a press it does not capture
        // leaves the cursor free to go out of the view.
        cursorWrapActive = viewMgr->IsCapturingMouse();
    }
    if (viewMgr && IsNavigationButton(event->button()) && !(heldButtons() & event->button()))
        recoverSwallowedRelease(event->button());
    return consumed;
}

// Needs a view manager, which the caller has checked. After the far-off release the closing move
// brings the library's idea of the pointer back to the real cursor.
void ZylNavoraManager::recoverSwallowedRelease(Qt::MouseButton button)
{
    ButtonUp(*viewMgr, button, kLostReleasePosition, kLostReleasePosition);
    cursorWrapActive = false;
    cursorWrapOffset = QPoint();
    const QPoint now = viewWidget ? viewWidget->mapFromGlobal(QCursor::pos()) : QCursor::pos();
    viewMgr->OnMouseMove(now.x(), FlipY(viewWidget, now.y()));
}

bool ZylNavoraManager::mouseMoveEvent(QMouseEvent* event)
{
    if (!event || !viewMgr)
        return false;
    const QPoint w = wrapCursor(event->pos());
    return viewMgr->OnMouseMove(w.x(), FlipY(viewWidget, w.y()));
}

// The drag's last move uses the wrapped coordinates, the release the real ones. With an offset of
// 796 and the cursor at x 50, the library sees a move to 846 and then a release at 50.
bool ZylNavoraManager::mouseReleaseEvent(QMouseEvent* event)
{
    if (!event)
        return false;
    const QPoint w = wrapCursor(event->pos());
    bool consumed = false;
    if (viewMgr) {
        viewMgr->OnMouseMove(w.x(), FlipY(viewWidget, w.y()));
        // The release lands where the button really went up, wrapped or not.
        const int x = event->pos().x();
        const int y = FlipY(viewWidget, event->pos().y());
        consumed = ButtonUp(*viewMgr, event->button(), x, y);
        if (event->button() == Qt::MiddleButton)
            viewMgr->OnMouseMove(x, y);
    }
    // Wrapping ends with the release of whichever button went up, consumed or not.
    cursorWrapActive = false;
    cursorWrapOffset = QPoint();
    return consumed;
}

bool ZylNavoraManager::mouseDoubleClickEvent(QMouseEvent*)
{
    return false;
}

bool ZylNavoraManager::wheelEvent(QWheelEvent* event)
{
    if (!event || !viewMgr)
        return false;
    const QPoint w = wrapCursor(event->position().toPoint());
    // angleDelta counts eighths of a degree, 120 for a common wheel notch; the sign gives the
    // direction. Purely horizontal scrolling arrives as 0.
    return viewMgr->OnMouseWheel(w.x(), FlipY(viewWidget, w.y()), event->angleDelta().y());
}

bool ZylNavoraManager::keyPressEvent(QKeyEvent* event)
{
    if (!event || !viewMgr)
        return false;
    if (event->key() == Qt::Key_W) {
        // The modifiers must be exactly Shift. W with no modifier, or with any other combination,
        // is sent as Enter.
        if (event->modifiers() == Qt::ShiftModifier)
            return viewMgr->OnKeyUp(kKeyWalkToggle);
        return viewMgr->OnKeyDown(kKeyEnter);
    }
    const int code = KeyCode(event->key());
    // The test is for 0 or more because Shift has code 0. For an unknown key the library is not
    // called and the view gets the event.
    return code >= 0 && viewMgr->OnKeyDown(code);
}

bool ZylNavoraManager::keyReleaseEvent(QKeyEvent* event)
{
    // A held key makes Qt send repeated releases; dropping them lets the library see the key as
    // down until it really goes up.
    if (!event || !viewMgr || event->isAutoRepeat())
        return false;
    const int code = KeyCode(event->key());
    return code >= 0 && viewMgr->OnKeyUp(code);
}

// Consumes any non-null event, even when there is no text to show. An empty text hides both kinds
// of tooltip; otherwise a rich one is tried first and the renderer's plain one is the fallback.
bool ZylNavoraManager::toolTipEvent(QHelpEvent* event)
{
    if (!event)
        return false;
    const QString text = viewMgr ? QString::fromStdWString(viewMgr->GetToolTipText()) : QString();
    if (text.isEmpty()) {
        if (grafoRenderer)
            grafoRenderer->HideTooltip();
        ZylTipFrame::showTip(QPoint(), nullptr, nullptr);
        return true;
    }
    if (ZylToolTipContent* content = loadToolTipContent(text)) {
        QToolTip::hideText();
        ZylTipFrame::showTip(event->globalPos(), content, nullptr);
    } else if (grafoRenderer) {
        // The plain tooltip is placed in view coordinates, whereas the rich one above takes global
        // ones.
        grafoRenderer->ShowTooltip(event->x(), event->y(), text.toStdWString().c_str());
    }
    return true;
}

void ZylNavoraManager::viewResized(int width, int height)
{
    if (viewMgr)
        viewMgr->SetViewSize(width, height);
}

void ZylNavoraManager::setCursorPosition(const QPoint& point)
{
    // Without a view there is nothing to map from, so the point is taken as a screen position.
    QCursor::setPos(viewWidget ? viewWidget->mapToGlobal(point) : point);
}

// Has to come before startUp, since initialize is where the controller gets its observer and is
// handed to the view manager.
bool ZylNavoraManager::enable3DMouse()
{
    if (started || cam3dController)
        return false;
    cam3dController = std::make_unique<Navora::Cam3DController>();
    return true;
}

bool ZylNavoraManager::move3D(const Navora::Vector3& translation, const Navora::Vector3& rotation)
{
    // A controller made by enable3DMouse is not enough; until startUp has wired it, motion is
    // refused.
    if (!started || !cam3dController)
        return false;
    // The controller filters its arguments in place.
    Navora::Vector3 t = translation;
    Navora::Vector3 r = rotation;
    return cam3dController->OnMotion(t, r);
}

} // namespace zyl
