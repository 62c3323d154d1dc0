/*
 * Lets the camera navigation library see and steer one 3D view. Each call fetches the graphics
 * context from the view again and gives a neutral answer when there is none. Picking casts a ray
 * or a pixel into the scene and returns the hit in the library's vectors; QueryCamera and
 * ApplyCamera carry the camera out and back in. For a screenshot, a camera record is turned into
 * matrices, drawn off-screen, scaled, wrapped as a texture and then as an icon. Create must run
 * before strings, images or cursors can be served, and Destroy ends that.
 */
#include "ZylGrafoRenderer.h"

#include "GrafoView.h"

#include "ARenderCamera.h"
#include "ASimpleTexture.h"
#include "ADevMatrix.h"
#include "CameraOperations.h"
#include "GrafoGraphicsContext.h"
#include "GrafoImageUtil.h"
#include "GrafoUtil.h"
#include "ICamera.h"
#include "IImage.h"
#include "ImageUtil.h"
#include "SharedMatrix.h"
#include "TextureInstance.h"
#include "Ray.h"
#include "ZylNavoraManager.h"
#include "ZylResources.h"

#include <QPoint>
#include <QScreen>

#include <cmath>

namespace zyl {

namespace {

// Degrees in one radian. The camera record holds degrees while the view's camera holds radians;
// setCameraParameters applies the inverse factor.
constexpr double kRadToDeg = 57.29577951308232;

// The order of the arguments fixes the side the result points to: (1, 0, 0) with (0, 1, 0) gives
// (0, 0, 1), and swapping them gives (0, 0, -1).
Navora::Vector3 Cross(const Navora::Vector3& a, const Navora::Vector3& b)
{
    return Navora::Vector3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

double Dot(const Navora::Vector3& a, const Navora::Vector3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// Scales to length 1, so (3, 0, 4) becomes (0.6, 0, 0.8). A vector too short to have a direction
// comes back as exactly zero, which callers can test for. The negated comparison sends a NaN
// length the same way.
Navora::Vector3 Normalised(const Navora::Vector3& v)
{
    const double length = std::sqrt(Dot(v, v));
    if (!(length > 1.1920928955078125e-7))
        return Navora::Vector3(0, 0, 0);
    return v * (1.0 / length);
}

} // namespace

ZylGrafoRenderer::ZylGrafoRenderer(ZylNavoraManager* manager, GrafoView* view, Grafo::Devices::AVirtualDevice* device)
    : Navora::QtGrafoRenderer(device)
    , m_manager(manager)
    , m_view(view)
{
}

ZylGrafoRenderer::~ZylGrafoRenderer() = default;

bool ZylGrafoRenderer::Create()
{
    if (!m_manager)
        return false;
    // Made before the device is checked, so strings and images are served even when there is
    // nothing to draw with.
    m_resources = std::make_unique<ZylResources>();
    if (!GetDevice())
        return true; // nothing to draw with: the widgets stay invisible
    return Navora::QtGrafoRenderer::Create();
}

bool ZylGrafoRenderer::Destroy()
{
    m_resources.reset();
    // Mirrors Create: without a device the base class was never created, so it is not destroyed
    // either.
    if (!GetDevice())
        return true;
    return Navora::QtGrafoRenderer::Destroy();
}

std::wstring ZylGrafoRenderer::LoadStringResource(int id)
{
    // Before Create and after Destroy there are no resources, and the answer is an empty string.
    return m_resources ? m_resources->LoadStringResource(id) : std::wstring();
}

QList<QImage> ZylGrafoRenderer::AcquireImages(Navora::TextureID id)
{
    return m_resources ? m_resources->AcquireImages(id) : QList<QImage>();
}

void ZylGrafoRenderer::setCameraParameters(Grafo::Devices::IRenderCamera* camera,
                                           const Navora::CameraParameters* parameters)
{
    using Grafo::Objects::ADevMatrix;
    using Grafo::Objects::AutoPtr;
    using Grafo::Objects::SharedMatrix;
    GrafoGraphicsContext* gc = m_view ? m_view->GetGC() : nullptr;
    if (!gc || !camera || !parameters)
        return;
    ADevMatrix projection;
    if (parameters->projection == 1) {
        projection = ADevMatrix::ComputeOrthoProjection(float(parameters->orthoWidth), float(parameters->orthoHeight),
                                                        1.0f, 10000.0f, true);
    } else {
        // The record may hold different angles above and below the view direction, but the
        // projection is symmetric, so the larger one is doubled. Top 20 and bottom 25 degrees give
        // 50 degrees, about 0.873 radians, and nothing the record covers is cut off vertically.
        const double half =
            parameters->topAngle > parameters->bottomAngle ? parameters->topAngle : parameters->bottomAngle;
        const float fov = float(half * 0.017453292519943295 * 2.0);
        const float aspect = gc->DeviceHeight() != 0 ? float(gc->DeviceWidth()) / float(gc->DeviceHeight()) : 1.0f;
        // The angle is the vertical one, as the view's own projection takes it.
        projection = ADevMatrix::ComputeFOVProjection(fov, aspect, 1.0f, 10000.0f, false);
    }
    const Grafo::vec3<float> eye(float(parameters->eye.x), float(parameters->eye.y), float(parameters->eye.z));
    const Grafo::vec3<float> target(float(parameters->target.x), float(parameters->target.y),
                                    float(parameters->target.z));
    const Grafo::vec3<float> up(float(parameters->up.x), float(parameters->up.y), float(parameters->up.z));
    // The scene's frame, as the view's camera builds it, so that a
    // thumbnail is not the mirror image of the view.
    ADevMatrix view;
    // This function takes the viewing direction, whereas LookAtMatrix takes the target point. The
    // second serves only as a fallback when the first reports failure.
    if (!GrafoUtil::ComputeSceneViewMatrix(eye, target - eye, up, view))
        view = ADevMatrix::LookAtMatrix(eye, target, up);
    AutoPtr<SharedMatrix> viewMatrix(new SharedMatrix(view));
    // The inverse is stored with the view matrix before the camera receives it, so the two belong
    // to the same view.
    viewMatrix->SetInverse(viewMatrix->Inverse());
    camera->SetView(viewMatrix);
    camera->SetProjection(AutoPtr<SharedMatrix>(new SharedMatrix(projection)));
}

std::shared_ptr<IImage> ZylGrafoRenderer::sceneThumbnailImage(const Navora::CameraParameters* parameters, int width,
                                                              int height)
{
    GrafoGraphicsContext* gc = m_view ? m_view->GetGC() : nullptr;
    // Sizes below 1 are refused here because the size is later cast to an unsigned type, where -1
    // would become a huge number.
    if (!gc || !gc->Device() || !parameters || width < 1 || height < 1)
        return nullptr;
    // The screen the view is on stands for the device's output.
    const QScreen* screen = m_view->screen();
    // Both dimensions have to fit: on a 1920 x 1080 screen a request for 2000 x 500 returns null
    // although its height would do.
    if (!screen || screen->size().width() < width || screen->size().height() < height)
        return nullptr;
    Grafo::Objects::AutoPtr<Grafo::Devices::ARenderCamera> camera(new Grafo::Devices::ARenderCamera);
    setCameraParameters(camera.get(), parameters);
    IImagePtr image = gc->screenShot(camera.get());
    if (!image)
        return nullptr;
    // Every pixel is made opaque before scaling, so no transparency left from drawing can blend
    // into the result.
    ImageUtil::ClearAlpha(image, 255);
    // The screenshot call is not told the wanted size, so the image is brought to width x height
    // afterwards.
    const IImageConstPtr resized = ImageUtil::Resize(image, ImageUtil::Size(uint64_t(width), uint64_t(height)), false);
    // The resized image is ours (a new one, or the screenshot itself).
    return std::const_pointer_cast<IImage>(resized);
}

Grafo::Devices::TextureInstance* ZylGrafoRenderer::createSceneThumbnail(const Navora::CameraParameters* parameters,
                                                                        int width, int height)
{
    const IImagePtr image = sceneThumbnailImage(parameters, width, height);
    GrafoGraphicsContext* gc = m_view ? m_view->GetGC() : nullptr;
    if (!image || !gc || !gc->Device())
        return nullptr;
    Grafo::Objects::AutoPtr<Grafo::Devices::ASimpleTexture> raster =
        GrafoImageUtil::GetGrafoTexture(image, *gc->Device());
    if (!raster)
        return nullptr;
    auto* texture = new Grafo::Devices::TextureInstance(raster.get());
    // This is the reference handed to the caller, who must give it back with Release, as
    // CreateSceneScreenshot does.
    texture->AddRef();
    return texture;
}

Navora::DynamicIcon2D* ZylGrafoRenderer::CreateSceneScreenshot(int width, int height,
                                                               const Navora::CameraParameters& camera)
{
    Grafo::Devices::TextureInstance* texture = createSceneThumbnail(&camera, width, height);
    if (!texture)
        return nullptr;
    // Read-back images come top row first, as the overlay draws textures:
    // no flip.
    Navora::DynamicIcon2D* icon = CreateDynamicIcon(texture, false);
    // Gives back the reference from createSceneThumbnail, whether or not an icon was made. From
    // here on the texture lives only through references held by others.
    texture->Release();
    return icon;
}

// Meets the plane, not the triangle: the hit may lie outside the three corners, or behind the
// origin when t is negative. For the corners (0, 0, 0), (1, 0, 0), (0, 1, 0) the normal is (0, 0,
// 1). A ray from (0, 0, 5) along (0, 0, -2) has d = (0, 0, -1), nd = -1 and t = -5 / -1 = 5, so it
// hits (0, 0, 0).
bool ZylGrafoRenderer::RayTrianglePlane(const Navora::Vector3& origin, const Navora::Vector3& direction,
                                        const Navora::Vector3& a, const Navora::Vector3& b, const Navora::Vector3& c,
                                        Navora::Vector3& hit, Navora::Vector3& normal)
{
    const Navora::Vector3 n = Normalised(Cross(b - a, c - a));
    const Navora::Vector3 d = Normalised(direction);
    // Both vectors have unit length, so this is the cosine of the angle between them and the limit
    // below does not depend on the size of the triangle or the direction.
    const double nd = Dot(n, d);
    // A degenerate triangle (n = 0) or a ray in the plane's direction has
    // no single meeting point.
    if (!(std::fabs(nd) > 1e-12))
        return false;
    const double t = Dot(n, a - origin) / nd;
    // Catches coordinates that overflow or are NaN. The outputs are written only after this last
    // test, so a failed call leaves them alone.
    if (!std::isfinite(t))
        return false;
    normal = n;
    hit = origin + d * t;
    return true;
}

// Shared by ray queries that need a hit and a normal. On false neither output has been changed.
bool ZylGrafoRenderer::QueryIntersection(const Navora::Vector3& origin, const Navora::Vector3& direction,
                                         Navora::Vector3& hit, Navora::Vector3& normal)
{
    GrafoGraphicsContext* gc = m_view ? m_view->GetGC() : nullptr;
    if (!gc)
        return false;
    const Navora::Vector3 d = Normalised(direction);
    // The exact comparison with zero works because Normalised returns a true zero vector for a
    // direction that is too short.
    if (Dot(d, d) == 0.0)
        return false;
    Vec<3, float> point, n;
    const Ray<3, float> ray(Vec<3, float>(float(origin.x), float(origin.y), float(origin.z)),
                            Vec<3, float>(float(d.x), float(d.y), float(d.z)));
    if (!gc->RayIntersectBVH(point, ray, &n))
        return false;
    const Navora::Vector3 nn(n.x, n.y, n.z);
    // A ray grazing the surface along its plane has no usable hit.
    if (Dot(nn, nn) > 0.0 && std::fabs(Dot(Normalised(nn), d)) <= 1e-12)
        return false;
    hit = Navora::Vector3(point.x, point.y, point.z);
    normal = Normalised(nn);
    return true;
}

bool ZylGrafoRenderer::QueryRaySceneIntersection(const Navora::Vector3& origin, const Navora::Vector3& direction,
                                                 Navora::Vector3& hit)
{
    Navora::Vector3 normal;
    return QueryIntersection(origin, direction, hit, normal);
}

// The ray passed by the library is ignored and the graphics context builds its own from the pixel.
// No normal is requested, so the test for grazing rays in QueryIntersection does not apply here.
bool ZylGrafoRenderer::QueryMouseRaySceneIntersection(int x, int y, const Navora::Vector3&, const Navora::Vector3&,
                                                      Navora::Vector3& hit)
{
    GrafoGraphicsContext* gc = m_view ? m_view->GetGC() : nullptr;
    if (!gc)
        return false;
    // Turns the row count upside down: in a view 600 pixels high, row 0 becomes 599 and row 599
    // becomes 0. The formula is its own inverse, and SetCursorPosition uses it too.
    const Vec<2, int> pixel(x, m_view->height() - y - 1);
    Vec<3, float> point;
    if (!gc->RayIntersectBVH(point, pixel, nullptr))
        return false;
    hit = Navora::Vector3(point.x, point.y, point.z);
    return true;
}

bool ZylGrafoRenderer::BeginMouseoverComponent(bool)
{
    return m_view && m_view->GetGC();
}

// Finds the scene point under the cursor and the unit vector from it to the eye. The position is
// cut to whole pixels, so 10.9 counts as 10. Without a hit both outputs stay as they were.
bool ZylGrafoRenderer::GetMouseoverComponent(Navora::Vector2 position, Navora::Vector3& point,
                                             Navora::Vector3& towardEye)
{
    if (!m_manager || !m_manager->cameraOperations())
        return false;
    Navora::CameraOperations* ops = m_manager->cameraOperations();
    const int width = ops->GetApplicationParameters()->viewWidth;
    const int height = ops->GetApplicationParameters()->viewHeight;
    Navora::CameraParameters camera;
    ops->QueryCameraParameters(camera);
    Navora::Vector3 origin, direction;
    Navora::ComputePickRay(int(position.x), int(position.y), width, height, camera, origin, direction);
    Navora::Vector3 hit;
    if (!QueryMouseRaySceneIntersection(int(position.x), int(position.y), origin, direction, hit))
        return false;
    point = hit;
    // Zero if the eye lies practically on the hit point, because Normalised then has no direction
    // to return.
    towardEye = Normalised(camera.eye - hit);
    return true;
}

bool ZylGrafoRenderer::EndMouseoverComponent()
{
    return true;
}

bool ZylGrafoRenderer::SetCursorPosition(int x, int y)
{
    if (!m_manager || !m_view)
        return false;
    m_manager->setCursorPosition(QPoint(x, m_view->height() - y - 1));
    return true;
}

bool ZylGrafoRenderer::OpenMenu(Navora::MenuID id)
{
    return m_manager ? m_manager->showContextMenu(int(id)) : false;
}

bool ZylGrafoRenderer::OpenUCSMenu(int, int)
{
    return false;
}

bool ZylGrafoRenderer::SetCursorIcon(Navora::CursorID id)
{
    return m_resources && m_view ? m_resources->SetCursorIcon(m_view, id) : false;
}

void ZylGrafoRenderer::ShowTooltip(int x, int y, const wchar_t* text)
{
    if (m_view)
        m_view->ShowTooltip(x, y, text);
}

void ZylGrafoRenderer::HideTooltip()
{
    if (m_view)
        m_view->HideTooltip();
}

void ZylGrafoRenderer::postUpdate()
{
    if (m_view)
        m_view->postUpdate();
}

void ZylGrafoRenderer::suspendAnimation(bool suspend)
{
    if (m_view)
        m_view->SuspendZYLCameraUpdate(suspend);
}

// Without a graphics context the box is not written, so the caller should initialise it
// beforehand.
void ZylGrafoRenderer::worldExtent(zyl::BBox<3, float>& box)
{
    GrafoGraphicsContext* gc = m_view ? m_view->GetGC() : nullptr;
    if (gc)
        box = gc->worldExtent();
}

// Fills in position, symmetric angles and pivot. The projection kind and the orthographic size are
// not written, and with no camera nothing is, so the caller's values remain.
void ZylGrafoRenderer::QueryCamera(Navora::CameraParameters& out)
{
    GrafoGraphicsContext* gc = m_view ? m_view->GetGC() : nullptr;
    if (!gc || !gc->Camera())
        return;
    ICamera* camera = gc->Camera();
    const ViewPoint<float>* vp = camera->GetViewPoint();
    out.target = Navora::Vector3(vp->target.x, vp->target.y, vp->target.z);
    out.eye = Navora::Vector3(vp->eye.x, vp->eye.y, vp->eye.z);
    out.up = Navora::Vector3(vp->up.x, vp->up.y, vp->up.z);
    // The record holds the angles between the view direction and the
    // frustum's planes: half the camera's fields of view.
    const double h = double(camera->GetFovHorizontal()) * kRadToDeg / 2.0;
    // A vertical field of view of 60 degrees, 1.0472 radians, is recorded as 30 above and 30
    // below. setCameraParameters doubles it back to 60.
    const double v = double(camera->GetFovVertical()) * kRadToDeg / 2.0;
    out.leftAngle = out.rightAngle = h;
    out.topAngle = out.bottomAngle = v;
    out.pivot = out.target;
    out.orthoBlend = 0.0;
}

void ZylGrafoRenderer::ApplyCamera(const Navora::CameraParameters& camera)
{
    GrafoGraphicsContext* gc = m_view ? m_view->GetGC() : nullptr;
    if (!gc || !gc->Camera())
        return;
    const Vec<3, float> eye(float(camera.eye.x), float(camera.eye.y), float(camera.eye.z));
    const Vec<3, float> target(float(camera.target.x), float(camera.target.y), float(camera.target.z));
    const Vec<3, float> up(float(camera.up.x), float(camera.up.y), float(camera.up.z));
    const Vec<3, float> dir = target - eye;
    // The cross product of viewing direction and up vector is zero when they are parallel. Looking
    // along (0, 0, -10) with up (0, 0, 1) gives length 0 and is refused; with up (0, 1, 0) the
    // length is 10 and the camera is accepted.
    const float cx = dir.y * up.z - dir.z * up.y, cy = dir.z * up.x - dir.x * up.z, cz = dir.x * up.y - dir.y * up.x;
    const float length = std::sqrt(cx * cx + cy * cy + cz * cz);
    // Eye on the target, or up along the viewing direction: no camera.
    if (!(length > 0.0f) || !std::isfinite(length))
        return;
    // In place, through the view point's assignment: the graphics camera
    // follows it (setting the fields one by one would leave the drawn view
    // where it was).
    ViewPoint<float>* vp = gc->Camera()->GetViewPoint();
    // Starts as a copy of the current view point, so whatever else it holds besides eye, target
    // and up survives the assignment.
    ViewPoint<float> next(*vp);
    next.eye = eye;
    next.target = target;
    next.up = up;
    *vp = next;
}

} // namespace zyl
