#pragma once

#include "Tools/Tool.h"
#include "ZylNavoraManager.h"
#include "pvframework_export.h"

#include <QPointer>

namespace zyl {

// The 3D view's tool for six-axis input: the motion that the view hands to
// its current tool (I3DEventHandler: six values scaled by the 3D mouse's
// parameters) goes on, back in device counts, to the navigation library's
// 3D-mouse controller of the view's navigation manager, whose filter,
// camera operation and rewind history move the camera. The manager must
// have been asked for the 3D mouse (ZylNavoraManager::enable3DMouse) before
// it started; otherwise the motion is not consumed. Every other input is
// the tool base's. The tool does not own the manager. GUI thread only.
class PVFRAMEWORK_EXPORT Cam3DNavigationTool : public Tool {
    Q_OBJECT

public:
    explicit Cam3DNavigationTool(ZylNavoraManager* manager, QObject* parent = nullptr);
    ~Cam3DNavigationTool() override;

    ZylNavoraManager* navigationManager() const { return m_manager; }

    bool OnMove3D(float* const motion) override;

    // What OnMove3D does, for the other tools of the 3D view that take the
    // 3D mouse's motion while they are on top of the stack.
    static bool MoveCamera(ZylNavoraManager* manager, const float* motion);

private:
    QPointer<ZylNavoraManager> m_manager;
};

} // namespace zyl
