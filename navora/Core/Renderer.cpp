/*
 * Holds the bookkeeping shared by concrete renderers. Adding or dropping a texture or label
 * reference mostly changes a count; textures are loaded, and unused textures and labels freed,
 * when UpdateResources runs, while a label is made as soon as it is first acquired. Hit tests
 * follow a fixed order: BeginPick sets the ray and resets the result, PickGeometry keeps the
 * nearest quad, and GetPickedID reads its id.
 */
#include "Renderer.h"

#include "PickRay.h"

#include <cmath>
#include <limits>

namespace Navora {

// Label icons still cached belong to the derived renderer's device, which is
// gone by now; only the maps are freed.
Renderer::~Renderer() = default;

void Renderer::AddTextureReference(TextureID id)
{
    if (id == kTextureNone)
        return;
    auto it = textureCounts.find(id);
    if (it != textureCounts.end()) {
        // An entry outlives its last reference, so a texture still loaded from earlier is taken up
        // again without a new load.
        ++it->second;
        return;
    }
    textureCounts[id] = 1;
    textureLoaded[id] = false;
}

void Renderer::RemoveTextureReference(TextureID id)
{
    if (id == kTextureNone)
        return;
    auto it = textureCounts.find(id);
    if (it != textureCounts.end() && it->second > 0)
        --it->second;
}

void Renderer::ReferenceTexture(TextureID id, bool add)
{
    if (add)
        AddTextureReference(id);
    else
        RemoveTextureReference(id);
}

void Renderer::UpdateResources()
{
    // Unused textures go before new ones are loaded, so that both sets need not be held at once.
    for (const auto& [id, count] : textureCounts) {
        auto loaded = textureLoaded.find(id);
        if (count == 0 && loaded != textureLoaded.end() && loaded->second) {
            loaded->second = false;
            ReleaseTexture(id);
        }
    }
    for (const auto& [id, count] : labelCounts) {
        if (count != 0)
            continue;
        auto cached = labelCache.find(id);
        if (cached == labelCache.end())
            continue;
        DynamicIcon2D* icon = cached->second;
        // Leaving the cache makes the next AcquireLabel build a new icon; the zero count may stay
        // behind, since it finds nothing cached here.
        labelCache.erase(cached);
        DestroyIcon(icon);
    }
    for (const auto& [id, count] : textureCounts) {
        if (count <= 0)
            continue;
        bool& loaded = textureLoaded[id];
        // A failed load leaves the flag false, so it is tried again at the next call.
        if (!loaded && LoadTexture(id))
            loaded = true;
    }
}

bool Renderer::BeginPick(const Vector2& point, const Box2& viewport, const CameraParameters& camera, RenderMode mode)
{
    bestPickDistance = std::numeric_limits<double>::max();
    pickedId = -1;
    if (mode == Overlay) {
        // Starts in front of the overlay plane and looks along z, so a quad at z = 0 is met at
        // distance 1.
        rayOrigin = Vector3(point.x, point.y, -1.0);
        rayDirection = Vector3(0, 0, 1);
        return true;
    }
    if (mode != Widget)
        return false;
    // Maps the viewport to -1..1: with centre 400 and half extent 400, x = 600 gives 0.5.
    const double nx = (point.x - viewport.centre.x) / viewport.halfExtent.x;
    const double ny = (point.y - viewport.centre.y) / viewport.halfExtent.y;
    const Vector3 v = camera.target - camera.eye;
    const double d = v.Length();
    Vector3 s = Vector3::Cross(v, camera.up);
    // s points right and w up, both at right angles to the view direction even if the camera's up
    // vector is tilted against it.
    Vector3 w = Vector3::Cross(s, v);
    // Half the view's width at the target's distance. With d = 10 and 45 degrees it is 10, so nx =
    // 0.5 moves the ray's aim 5 units to the right.
    const double h = d * Max(std::tan(camera.leftAngle * kDegToRad), std::tan(camera.rightAngle * kDegToRad));
    const double vh = d * Max(std::tan(camera.bottomAngle * kDegToRad), std::tan(camera.topAngle * kDegToRad));
    s.Normalize();
    w.Normalize();
    rayOrigin = camera.eye;
    rayDirection = (v + s * (nx * h) + w * (ny * vh)).Normalized();
    return true;
}

bool Renderer::PickGeometry(unsigned vertexCount, const float* positions, int id)
{
    if (!positions)
        return true;
    const PickRay ray(rayOrigin, rayDirection);
    // Four vertices make one quad and a remainder is ignored: 10 vertices give two quads.
    for (unsigned q = 0; q + 4 <= vertexCount; q += 4) {
        Vector3 quad[4];
        for (int i = 0; i < 4; ++i)
            quad[i] = Vector3::FromFloats(positions + 3 * (q + i));
        double t = 0.0;
        // The strict comparison lets the quad submitted first win at equal distance.
        if (ray.IntersectQuad(quad, t) && t < bestPickDistance) {
            bestPickDistance = t;
            pickedId = id;
        }
    }
    return true;
}

bool Renderer::QueryMouseRaySceneIntersection(int, int, const Vector3& origin, const Vector3& direction, Vector3& hit)
{
    return QueryRaySceneIntersection(origin, direction, hit);
}

bool Renderer::QueryRectSceneIntersection(int, int, int, int, Vector3&)
{
    // False tells the caller to find a point in another way, as RectZoomTool does with PickPoint.
    return false;
}

bool Renderer::BeginMouseoverComponent(bool)
{
    return false;
}

bool Renderer::GetMouseoverComponent(Vector2, Vector3&, Vector3&)
{
    return false;
}

bool Renderer::EndMouseoverComponent()
{
    return false;
}

bool Renderer::ProjectToScreen(Vector3, Vector2&)
{
    return false;
}

bool Renderer::SetCursor(CursorID id)
{
    if (cursorDeferred) {
        deferredCursor = id;
        return false;
    }
    currentCursor = id;
    return SetCursorIcon(id);
}

void Renderer::SetCursorDeferred(bool deferred)
{
    if (deferred) {
        // A repeated request to defer keeps the cursor remembered so far.
        if (!cursorDeferred)
            deferredCursor = CursorNone;
        cursorDeferred = true;
        return;
    }
    if (cursorDeferred && deferredCursor != currentCursor) {
        currentCursor = deferredCursor;
        SetCursorIcon(currentCursor);
        deferredCursor = CursorNone;
    }
    cursorDeferred = false;
}

DynamicIcon2D* Renderer::CreateTooltipForString(int stringId)
{
    // The string is a temporary that lives until the call returns, so the text pointer must not be
    // kept by CreateTooltip.
    return CreateTooltip(LoadStringResource(stringId).c_str());
}

DynamicIcon2D* Renderer::CreateTooltipHUDForString(int stringId)
{
    return CreateTooltipHUD(LoadStringResource(stringId).c_str());
}

DynamicIcon2D* Renderer::CreateMessageHUDForString(int stringId)
{
    return CreateMessageHUD(LoadStringResource(stringId).c_str());
}

DynamicIcon2D* Renderer::CreatePivotLabelForString(int stringId)
{
    return CreatePivotLabel(LoadStringResource(stringId).c_str());
}

DynamicIcon2D* Renderer::CreateMiniWheelLabelForString(int stringId)
{
    return CreateMiniWheelLabel(LoadStringResource(stringId).c_str());
}

DynamicIcon2D* Renderer::AcquireLabel(int stringId)
{
    if (stringId == kStringNone)
        return nullptr;
    auto cached = labelCache.find(stringId);
    if (cached != labelCache.end()) {
        // Also revives a label whose count fell to 0 but which UpdateResources has not yet
        // destroyed.
        ++labelCounts[stringId];
        return cached->second;
    }
    // Unsigned, so that negative ids match no range.
    const unsigned id = static_cast<unsigned>(stringId);
    DynamicIcon2D* label = nullptr;
    // The id alone selects the style. Ids in the gaps, such as 44 to 47, get no label.
    if (id <= 28)
        label = CreateTooltipForString(stringId);
    else if (id <= 39)
        label = CreateMessageHUDForString(stringId);
    else if (id <= 43)
        label = CreatePivotLabelForString(stringId);
    else if (id >= 48 && id <= 58)
        label = CreateTooltipHUDForString(stringId);
    else if (id >= 59 && id <= 67)
        label = CreateMiniWheelLabelForString(stringId);
    else if (id == 104 || id == 105)
        label = CreateMessageHUDForString(stringId);
    // Nothing is cached or counted on failure, so a later call tries again.
    if (!label)
        return nullptr;
    labelCache[stringId] = label;
    labelCounts[stringId] = 1;
    return label;
}

DynamicIcon2D* Renderer::ReleaseLabel(int stringId)
{
    if (stringId == kStringNone)
        return nullptr;
    auto it = labelCounts.find(stringId);
    // The count stops at 0, so a surplus release cannot cancel a later reference.
    if (it != labelCounts.end() && it->second > 0)
        --it->second;
    return nullptr;
}

} // namespace Navora
