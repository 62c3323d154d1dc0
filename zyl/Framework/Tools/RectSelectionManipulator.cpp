/*
 * Turns a left drag into a pick rectangle and writes the picked features to the document's
 * selection set. The press latches the start corner and the Control state, moves stretch the band,
 * and the release picks through a temporary selector and hands the result to EndSelection and
 * ApplySelection. m_dragging ties these handlers together: while it is false, moves and releases
 * fall through to NavToolBase. The band is bound to a view's graphics context, so it is made on
 * attaching and destroyed on detaching.
 */
#include "Tools/RectSelectionManipulator.h"

#include "Tools/IView.h"
#include "Utils/ISelector.h"
#include "Utils/SelectionSet.h"
#include "ZylDocument.h"
#include "ZylView.h"

#include "Enumerators.h"
#include "GrafoGraphicsContext.h"
#include "Log.h"
#include "RectGizmo.h"

#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>
#include <iterator>
#include <memory>

namespace zyl {

RectSelectionManipulator::RectSelectionManipulator(QObject* parent) : NavToolBase(parent)
{
    // OnMouseButtonDown compares only the button with this setting, not the modifiers, so a press
    // with Control held still starts a rectangle.
    setBeginDragButton(Qt::LeftButton);
    setBeginDragModifiers(Qt::NoModifier);
}

RectSelectionManipulator::~RectSelectionManipulator()
{
    // Does nothing after a detachView that already destroyed the band, because DestroyGizmos
    // resets the pointer to null.
    DestroyGizmos();
}

bool RectSelectionManipulator::attachView(IView* newView)
{
    if (!Tool::attachView(newView))
        return false;
    // The rubber band needs the graphics context of a document view; any
    // other view only navigates.
    if (!m_rubberBand && dynamic_cast<ZylView*>(newView) && newView->GetGC()) {
        m_rubberBand = new RectGizmo(newView->GetGC());
        m_rubberBand->SetColor(Vec<4, float>(0.2f, 0.5f, 1.0f, 0.7f));
    }
    // Attaching succeeds even when no band was made, so code that uses m_rubberBand has to test it
    // for null.
    return true;
}

void RectSelectionManipulator::detachView()
{
    // The band goes before the base class lets go of the view, since it was built on that view's
    // graphics context.
    if (view())
        DestroyGizmos();
    // A drag cut off by detaching must not go on in the next view.
    m_dragging = false;
    Tool::detachView();
}

void RectSelectionManipulator::setSuspended(bool suspended)
{
    // Only hides. Resuming does not bring the band back; the next left press shows it again.
    if (suspended)
        ShowGizmo(false);
    NavToolBase::setSuspended(suspended);
}

std::shared_ptr<SelectionSet> RectSelectionManipulator::GetSelectionSet()
{
    // Null when the view is no ZylView or has no document, so callers test the result.
    auto* zyl = dynamic_cast<ZylView*>(view());
    ZylDocument* document = zyl ? zyl->Document() : nullptr;
    return document ? document->GetSelectionSet() : nullptr;
}

void RectSelectionManipulator::ShowGizmo(bool show)
{
    if (!m_rubberBand)
        return;
    if (show)
        m_rubberBand->Show();
    else
        m_rubberBand->Hide();
    // Kept in step with the gizmo by hand, as rubberBandShown() answers from this flag.
    m_shown = show;
}

void RectSelectionManipulator::DestroyGizmos()
{
    if (!m_rubberBand)
        return;
    m_rubberBand->Hide();
    delete m_rubberBand;
    m_rubberBand = nullptr;
    m_shown = false;
}

bool RectSelectionManipulator::OnMouseButtonDown(QMouseEvent* event)
{
    if (event->button() != beginDragButton())
        return NavToolBase::OnMouseButtonDown(event);
    m_pressPosition = Vec<2, float>(float(event->x()), float(event->y()));
    // Latched for the whole drag: pressing or releasing Control later does not change how the
    // result is applied.
    m_inclusive = event->modifiers() & Qt::ControlModifier;
    if (m_rubberBand) {
        ShowGizmo(true);
        // Both corners start at the press, so the band does not flash up with the rectangle of the
        // previous drag.
        m_rubberBand->SetPositionStart(m_pressPosition);
        m_rubberBand->SetPositionEnd(m_pressPosition);
    }
    // Without Control the old selection goes at the press, not at the release. A rectangle that
    // catches nothing therefore leaves the selection empty.
    if (!m_inclusive)
        if (const std::shared_ptr<SelectionSet> selection = GetSelectionSet())
            selection->clear(-1);
    m_dragging = true;
    return true;
}

bool RectSelectionManipulator::OnMousePosition(QMouseEvent* event)
{
    if (m_dragging && m_rubberBand) {
        m_rubberBand->SetPositionEnd(Vec<2, float>(float(event->x()), float(event->y())));
        if (view())
            view()->Update();
        return true;
    }
    return NavToolBase::OnMousePosition(event);
}

bool RectSelectionManipulator::OnMouseButtonUp(QMouseEvent* event)
{
    if (!m_dragging)
        return NavToolBase::OnMouseButtonUp(event);
    const Vec<2, float> corner1 = m_pressPosition;
    const Vec<2, float> corner2(float(event->x()), float(event->y()));
    std::set<ObjectInfo> picked;
    auto* zyl = dynamic_cast<ZylView*>(view());
    const std::shared_ptr<SelectionSet> selection = GetSelectionSet();
    if (zyl && selection) {
        // The class filter comes from the selection set and is given to the selector before the
        // pick, so the region yields candidates of selectable classes only.
        std::set<short> selectable;
        EnumerateIntoInsertContainer<short, std::set<short>> sink(selectable);
        selection->getSelectableClassIDs(sink);
        std::unique_ptr<ISelector> selector(ISelector::Create(zyl, Color4B(0, 0, 0, 0)));
        if (selector) {
            selector->SetSelectableClassIDs(selectable);
            selector->PickInRegion(corner1, corner2, picked);
        }
    }
    EndSelection(picked);
    ShowGizmo(false);
    m_dragging = false;
    return true;
}

void RectSelectionManipulator::EndSelection(const std::set<ObjectInfo>& picked)
{
    // Nothing leaves an input handler: a failing database is logged.
    try {
        ApplySelection(picked);
    } catch (const std::exception& e) {
        ZYL_LOG_ERROR(L"RectSelectionManipulator::EndSelection : " << QString::fromLocal8Bit(e.what()).toStdWString());
    } catch (...) {
        ZYL_LOG_ERROR(L"RectSelectionManipulator::EndSelection : the selection could not be changed.");
    }
}

void RectSelectionManipulator::ApplySelection(const std::set<ObjectInfo>& picked)
{
    // An empty pick changes nothing here: with Control the selection stays as it was, without it
    // the press has already cleared it.
    if (!view() || !view()->GetGC() || picked.empty())
        return;
    if (!dynamic_cast<ZylView*>(view())) {
        ZYL_LOG_DEBUG(L"Hello, the view is empty or is not a ZylView!");
        return;
    }
    const std::shared_ptr<SelectionSet> selection = GetSelectionSet();
    if (!selection)
        return;
    // Several picked objects can belong to one feature; the set reduces them to one id, so a
    // feature is toggled once.
    std::set<std::pair<short, int64_t>> ids;
    for (const ObjectInfo& object : picked)
        ids.insert(object.classFeatureID());
    if (m_inclusive) {
        // Picked features that were selected drop out, the others come in.
        std::set<std::pair<short, int64_t>> current;
        EnumerateIntoInsertContainer<std::pair<short, int64_t>, std::set<std::pair<short, int64_t>>> sink(current);
        selection->queryClassFeatureIDs(sink, -1, -1);
        std::set<std::pair<short, int64_t>> toggled;
        // Both inputs must be sorted, which std::set guarantees. With features 1 and 2 selected
        // and 2 and 3 picked, the result is 1 and 3.
        std::set_symmetric_difference(current.begin(), current.end(), ids.begin(), ids.end(),
                                      std::inserter(toggled, toggled.begin()));
        ids.swap(toggled);
    }
    FeedFromContainer<std::pair<short, int64_t>, std::set<std::pair<short, int64_t>>> feed(ids);
    // Set replaces the whole selection, which is why the toggle above has to work out the complete
    // new content and not just the difference.
    selection->combineFeatures(api::SelectionSet::OperationType::Set, feed);
}

bool RectSelectionManipulator::OnKeyDown(QKeyEvent* event)
{
    if (event->key() != Qt::Key_Escape)
        return NavToolBase::OnKeyDown(event);
    const bool wasDragging = m_dragging;
    // Cleared first, so the button release that still follows goes to NavToolBase and does not
    // pick.
    m_dragging = false;
    if (wasDragging) {
        // The rubber band goes with the drag.
        ShowGizmo(false);
    } else if (const std::shared_ptr<SelectionSet> selection = GetSelectionSet()) {
        selection->clear(-1);
    }
    if (view())
        view()->Update();
    return true;
}

} // namespace zyl
