#pragma once

#include "Tools/SpatialSelectionManipulator.h"
#include "pvframework_export.h"

#include "BBox.h"

#include <QString>

#include <memory>

namespace zyl {

class LabelGizmo;

// Asks the user for a rectangle on the ground that is aligned with the
// scene's x and y axes and never touches the selection: a click anchors one
// corner, the rectangle follows the pointer to the opposite corner, and a
// double-click, Return or Enter accept it (actionFinished), Escape cancels
// it (actionCanceled). While it waits for the first click the owner's
// message shows in the middle of the view. The owner reads Extent() when
// the tool reports that it finished. Shape and selection behaviour are
// fixed. GUI thread only.
class PVFRAMEWORK_EXPORT AxisAlignedRect : public SpatialSelectionManipulator {
    Q_OBJECT
public:
    explicit AxisAlignedRect(QObject* parent = nullptr);
    ~AxisAlignedRect() override;

    // Neither changes anything.
    void SetShape(SelectionUtil::SpatialShape shape) override;
    void SetAllowSelectionSetChange(bool allow) override;

    bool attachView(IView* view) override;
    void detachView() override;

    bool OnMouseButtonDown(QMouseEvent* event) override;
    bool OnMouseButtonUp(QMouseEvent* event) override;
    bool OnMousePosition(QMouseEvent* event) override;
    bool OnKeyDown(QKeyEvent* event) override;

    // The accepted rectangle in database coordinates: the box of the
    // contour's four corners, or the empty box.
    BBox<2, double> Extent() const;

    // For tests: the message label while attached with a message.
    LabelGizmo* messageLabel() const { return m_messageLabel.get(); }
    bool messageLabelShown() const { return m_messageLabel && m_messageShown; }

    // Shown centred in the view until the first press; set before attaching.
    QString m_message;

private:
    void DropMessageLabel();

    std::shared_ptr<LabelGizmo> m_messageLabel;
    bool m_messageShown = false;
};

} // namespace zyl
