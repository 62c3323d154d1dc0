/*
 * Drives the camera's height operation from a press, drag and release on the wheel, and draws a
 * slider meanwhile. The press begins the operation and records the camera in the rewind history,
 * moves feed the operation, and the release ends it and commits the final camera. The slider reads
 * its position back from the operation, so it shows the height reached rather than the cursor.
 */
#include "HeightRegionListener.h"

#include "CameraOperations.h"
#include "HeightOperation.h"
#include "Helmring.h"
#include "NavigationCodes.h"
#include "RegionListenerSupport.h"
#include "Renderer.h"
#include "ResourceIcon2D.h"
#include "RewindHistory.h"
#include "TrackMenu.h"

namespace Navora {

namespace {

// Textures "HRheight", "HRheighthandleI", "HRheighthandleA".
constexpr TextureID kHeightSlider = 95;
constexpr TextureID kStartHandle = 96;
constexpr TextureID kHeightHandle = 97;
// Pixels of the slider's travel from fraction 0 to 1.
constexpr double kTravel = 86.0;

// A press position wrapped into the view: 0 and below count from the far
// edge, the remainder taking the sign of the dividend.
int WrapPressIntoView(int value, int size)
{
    // Tested first because a remainder by zero is undefined.
    if (size <= 0)
        return value;
    // With a size of 800, -30 becomes 770, 0 becomes 800 and 830 becomes 30.
    return value <= 0 ? size + value % size : value % size;
}

} // namespace

HeightRegionListener::~HeightRegionListener() = default;

double HeightRegionListener::HeightFraction() const
{
    CameraOperations* ops = RegionListenerSupport::CameraOf(menu);
    auto* op = ops ? dynamic_cast<HeightOperation*>(ops->GetOperation(OperationHeight)) : nullptr;
    return op ? op->GetHeightFraction() : 0.0;
}

void HeightRegionListener::OnMouseDown(int x, int y)
{
    RegionListener::OnMouseDown(x, y);
    if (menu)
        menu->SetVisible(false);
    CameraOperations* ops = RegionListenerSupport::CameraOf(menu);
    if (!ops)
        return;
    ops->BeginOperation(OperationHeight, x, RegionListenerSupport::FlipY(menu, y));
    // Read after BeginOperation, because the operation sets its band when it begins. A fraction of
    // 0.75 gives 0.25, which Render draws 0.25 * 86 = 21.5 pixels from the slider's centre.
    startOffset = ops->GetOperation(OperationHeight) ? HeightFraction() - 0.5 : 0.0;
    if (RewindHistory* history = wheel ? wheel->GetRewindHistory() : nullptr)
        history->Record(ops->GetCurrentCamera());
}

void HeightRegionListener::OnMouseMove(int x, int y)
{
    RegionListener::OnMouseMove(x, y);
    if (CameraOperations* ops = RegionListenerSupport::CameraOf(menu))
        ops->MoveOperation(x, RegionListenerSupport::FlipY(menu, y), OperationHeight);
}

void HeightRegionListener::OnMouseUp(int x, int y)
{
    RegionListener::OnMouseUp(x, y);
    // Comes before the camera check, so a menu hidden by the press returns even without camera
    // operations.
    if (menu)
        menu->SetVisible(true);
    CameraOperations* ops = RegionListenerSupport::CameraOf(menu);
    if (!ops)
        return;
    // Ended first, so that the committed camera is the one the drag left behind.
    ops->EndOperation(OperationHeight);
    if (RewindHistory* history = wheel ? wheel->GetRewindHistory() : nullptr)
        history->CommitCamera(RegionListenerSupport::QueryCamera(ops));
}

void HeightRegionListener::Render()
{
    Renderer* renderer = RegionListenerSupport::RendererOf(menu);
    // BeginOverlay is tested last: once it succeeds, EndRender has to follow, and no exit lies
    // between them.
    if (!pressed || !renderer || !RegionListenerSupport::BeginOverlay(menu))
        return;
    const double cx = WrapPressIntoView(pressX, menu->GetWidth());
    const double cy = WrapPressIntoView(pressY, menu->GetHeight());
    ResourceIcon2D slider(kHeightSlider);
    slider.SetSize(128, 128);
    slider.SetCenter(Vector2(cx, cy));
    renderer->Render(&slider);
    CameraOperations* ops = RegionListenerSupport::CameraOf(menu);
    if (ops && ops->GetOperation(OperationHeight)) {
        ResourceIcon2D start(kStartHandle);
        start.SetSize(32, 32);
        start.SetCenter(Vector2(cx, cy + startOffset * kTravel));
        renderer->Render(&start);
        ResourceIcon2D now(kHeightHandle);
        now.SetSize(32, 32);
        now.SetCenter(Vector2(cx, cy + (HeightFraction() - 0.5) * kTravel));
        renderer->Render(&now);
    }
    renderer->EndRender();
}

void HeightRegionListener::SetResourcesLoaded(bool load)
{
    // True takes and false drops a reference on the same three textures, so the calls must come in
    // pairs.
    if (Renderer* renderer = RegionListenerSupport::RendererOf(menu)) {
        renderer->ReferenceTexture(kHeightSlider, load);
        renderer->ReferenceTexture(kStartHandle, load);
        renderer->ReferenceTexture(kHeightHandle, load);
    }
}

} // namespace Navora
