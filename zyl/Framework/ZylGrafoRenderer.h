#pragma once

#include "pvframework_export.h"

#include "CameraParameters.h"
#include "QtGrafoRenderer.h"
#include "Vector3.h"

#include <memory>

namespace Grafo::Devices {
class IRenderCamera;
class TextureInstance;
} // namespace Grafo::Devices

namespace zyl {

class IImage;

class GrafoView;
class ZylNavoraManager;
class ZylResources;

// The host side of the camera navigation library inside one 3D canvas: the
// navigation widgets draw through the inherited overlay renderer, and every
// question the library asks of its host (camera, picking, cursor, menus,
// tooltips, repaints, strings and images) is answered here in terms of the
// view's graphics context. The library counts pixel rows from the bottom,
// the widget from the top; the conversions happen here. GUI thread only.
class PVFRAMEWORK_EXPORT ZylGrafoRenderer : public Navora::QtGrafoRenderer {
public:
    ZylGrafoRenderer(ZylNavoraManager* manager, GrafoView* view, Grafo::Devices::AVirtualDevice* device);
    ~ZylGrafoRenderer() override;

    bool Create() override;
    bool Destroy() override;
    std::wstring LoadStringResource(int id) override;
    Navora::DynamicIcon2D* CreateSceneScreenshot(int width, int height,
                                                 const Navora::CameraParameters& camera) override;
    bool QueryRaySceneIntersection(const Navora::Vector3& origin, const Navora::Vector3& direction,
                                   Navora::Vector3& hit) override;
    bool QueryMouseRaySceneIntersection(int x, int y, const Navora::Vector3& origin, const Navora::Vector3& direction,
                                        Navora::Vector3& hit) override;
    bool BeginMouseoverComponent(bool highlight) override;
    bool GetMouseoverComponent(Navora::Vector2 position, Navora::Vector3& point, Navora::Vector3& towardEye) override;
    bool EndMouseoverComponent() override;
    bool SetCursorPosition(int x, int y) override;
    bool OpenMenu(Navora::MenuID id) override;
    bool OpenUCSMenu(int x, int y) override;
    bool SetCursorIcon(Navora::CursorID id) override;
    void ShowTooltip(int x, int y, const wchar_t* text) override;
    void HideTooltip() override;
    void postUpdate() override;
    void suspendAnimation(bool suspend) override;
    void worldExtent(zyl::BBox<3, float>& box) override;
    void ApplyCamera(const Navora::CameraParameters& camera) override;
    void QueryCamera(Navora::CameraParameters& camera) override;

    // Sets view and projection of a render camera from a camera record:
    // orthographic (projection kind 1) of the record's width and height,
    // otherwise perspective with twice the larger vertical half angle and
    // the graphics context's aspect (1 without a height); near 1, far
    // 10000. Nothing without a graphics context or with a null argument.
    void setCameraParameters(Grafo::Devices::IRenderCamera* camera, const Navora::CameraParameters* parameters);
    // The scene drawn off-screen from the camera of the record, opaque,
    // scaled to width x height; null without a graphics context or record,
    // or for a size larger than the screen the view is on.
    std::shared_ptr<IImage> sceneThumbnailImage(const Navora::CameraParameters* parameters, int width, int height);
    // sceneThumbnailImage as a texture of the device, with one reference
    // for the caller; null when there is no image.
    Grafo::Devices::TextureInstance* createSceneThumbnail(const Navora::CameraParameters* parameters, int width,
                                                          int height);

    // The point where a ray meets the plane of the triangle a, b, c, and the
    // triangle's unit normal. False (hit and normal untouched) for a
    // degenerate triangle or a ray parallel to its plane.
    static bool RayTrianglePlane(const Navora::Vector3& origin, const Navora::Vector3& direction,
                                 const Navora::Vector3& a, const Navora::Vector3& b, const Navora::Vector3& c,
                                 Navora::Vector3& hit, Navora::Vector3& normal);

protected:
    QList<QImage> AcquireImages(Navora::TextureID id) override;

private:
    bool QueryIntersection(const Navora::Vector3& origin, const Navora::Vector3& direction, Navora::Vector3& hit,
                           Navora::Vector3& normal);

    ZylNavoraManager* m_manager;
    GrafoView* m_view;
    std::unique_ptr<ZylResources> m_resources;
};

} // namespace zyl
