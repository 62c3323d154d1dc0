#pragma once

#include "Tools/NavToolBase.h"
#include "pvframework_export.h"

namespace zyl {

// "Look at": every click in the view (a release that was not a drag, any
// button) flies the camera to the point under the pointer. Otherwise a
// navigation tool without click selection or mouse-over highlighting
// (tooltips, links and the pinned tooltip of a right click still work).
class PVFRAMEWORK_EXPORT ZylLookAtTool : public NavToolBase {
    Q_OBJECT
public:
    explicit ZylLookAtTool(QObject* parent = nullptr);

    bool OnMouseButtonUp(QMouseEvent* event) override;
};

} // namespace zyl
