#pragma once

#include "CameraOperations.h"
#include "OrientedBox.h"
#include "Vector3.h"
#include "pvnavoraui_export.h"

namespace Navora {
class GrafoRenderer;
}

namespace zyl {

class ZylNavoraManager;

// The host's camera operations: the navigation library's camera moves reach
// the 3D view through the manager's renderer (apply, query, repaint, pausing
// the view's own camera animation while a shot runs), and the bounds that
// framing aims at come from the renderer's world extent or the manager's
// override. Without a renderer every host call does nothing.
//
// The scene's vertical range is raised by half its height before it
// becomes the global box: the extent of a city model starts at the ground
// and framing should aim at the buildings rather than below them.
//
// GUI thread only. Not copyable: the library's base owns its running shot
// and operations.
class PVNAVORAUI_EXPORT ZylCameraOperations : public Navora::CameraOperations {
public:
    explicit ZylCameraOperations(ZylNavoraManager* manager);
    ~ZylCameraOperations() override;

    void ApplyCameraParameters(const Navora::CameraParameters& camera) override;
    void QueryCameraParameters(Navora::CameraParameters& camera) const override;
    void RequestApplicationUpdate() override;
    // Until SetCurrentAsHome ran: a camera straight above the global box
    // (recomputed first) at the height where a 45 degree view spans its
    // larger horizontal side, looking down with +y up.
    const Navora::CameraParameters& GetHomeCamera() override;
    // The host leaves the selection bounds to the library.
    void RecalculateSelectionBounds() override;
    void RecalculateGlobalBounds() override;
    void OnBeginShot(Navora::Shot* shot) override;
    void OnEndShot(Navora::Shot* shot) override;

    // Makes the view's current camera the home camera for good.
    virtual void SetCurrentAsHome();

    // The box that stands for a scene without extent (an empty model, or no
    // renderer yet): centred on the origin, 100 units each way. The manager
    // starts the navigation settings on it too.
    static Navora::OrientedBox DefaultSceneBox();

    const Navora::Vector3& GetPivot() const { return pivot; }
    bool IsHomeSet() const { return homeSet; }
    const Navora::OrientedBox& GetLastGlobalBox() const { return lastGlobalBox; }

private:
    Navora::GrafoRenderer* Renderer() const;

    ZylNavoraManager* manager;
    Navora::OrientedBox lastGlobalBox;
    Navora::Vector3 pivot;
    bool homeSet = false;
};

} // namespace zyl
