/*
 * Keeps a list of visited cameras with a current position, and turns cursor movement over their
 * thumbnails into blend weights for a camera in between. Record rewrites the current entry and
 * drops the later ones; CommitCamera appends the view where the move ended. LayoutForBrowse places
 * the entries around the press, TrackCursor shifts them and sets the weights, and
 * InterpolateCamera and Render read those weights. While dirty is false, the weights and
 * snapOffset left by the last browse still hold, and the next step, recording or browse takes them
 * up.
 */
#include "RewindHistory.h"

#include "CameraOperations.h"
#include "DynamicIcon2D.h"
#include "Quaternion.h"
#include "Renderer.h"
#include "RewindHistoryListener.h"
#include "ShotMath.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <memory>

namespace Navora {

namespace {

// Pictures of the timeline.
constexpr TextureID kBorderTexture = 89;         // shown with 1 - weight
constexpr TextureID kSelectedBorderTexture = 90; // shown with the weight
constexpr TextureID kMarkerTexture = 91;
constexpr TextureID kSnappedMarkerTexture = 92;
constexpr TextureID kMissingThumbnailTexture = 100;
constexpr double kMarkerSize = 128.0;

// How close the marker must come to an entry to snap onto it, and how far
// it may then move before it lets go.
constexpr double kSnapDistance = 4.0;
// The gap between the two distances keeps the marker steady: at 10 pixels off, a snapped marker
// holds, while a free one is not caught.
constexpr double kSnappedDistance = 16.0;

// The camera's up made perpendicular to its view.
CameraParameters WithPerpendicularUp(const CameraParameters& camera)
{
    CameraParameters c = camera;
    const Vector3 v = c.target - c.eye;
    // The double cross product drops the part of up that lies along the view: v (1, 0, 0) and up
    // (1, 0, 1) give (0, 0, 1). Ups that differ only in that part thus compare equal.
    c.up = Vector3::Cross(Vector3::Cross(v, c.up), v).Normalized();
    return c;
}

} // namespace

RewindHistory::RewindHistory()
    : markerIcon(kMarkerTexture)
    , missingIcon(kMissingThumbnailTexture)
    , borderIcon(kBorderTexture)
    , selectedBorderIcon(kSelectedBorderTexture)
{
}

RewindHistory::~RewindHistory()
{
    // The owner is meant to Clear first; thumbnails it left would otherwise
    // keep their textures for the life of the renderer.
    for (RewindEntry& entry : entries)
        DestroyThumbnail(entry);
}

template <typename Call>
void RewindHistory::Notify(Call call)
{
    // A copy, so that a listener may remove itself while it is told.
    const std::set<RewindHistoryListener*> copy = listeners;
    // A listener that another one removes during the round is still called from the copy, so it
    // must stay alive until the round ends.
    for (RewindHistoryListener* l : copy)
        call(l);
}

void RewindHistory::DestroyThumbnail(RewindEntry& entry)
{
    if (!entry.thumbnail)
        return;
    DynamicIcon2D* icon = entry.thumbnail;
    entry.thumbnail = nullptr;
    // A renderer that knows the icon frees it; otherwise (or without one)
    // it goes here.
    if (renderer && renderer->DestroyIcon(icon))
        return;
    const std::unique_ptr<DynamicIcon2D> unknown(icon);
}

void RewindHistory::SetCurrent(int index)
{
    currentIndex = selectedIndex = index;
    dirty = true;
    Notify([&](RewindHistoryListener* l) { l->OnCurrentChanged(index); });
}

// --- set-up and accessors -------------------------------------------------

void RewindHistory::SetViewSize(int width, int height)
{
    viewWidth = width;
    viewHeight = height;
}

void RewindHistory::SetThumbnailSize(float size)
{
    thumbnailSize = size;
    for (RewindEntry& entry : entries) {
        entry.box.halfExtent = Vector2(size / 2.0, size / 2.0);
        if (entry.thumbnail)
            entry.thumbnail->SetSize(size, size);
    }
}

void RewindHistory::SetCapacity(unsigned n)
{
    // Going from 0, which means no limit, to any other n counts as lowering it. With 8 entries and
    // n of 5 the oldest 3 go; while browsing, RemoveOldest refuses and a later AddEntry catches
    // up.
    if (n > 0 && (n < capacity || capacity == 0) && entries.size() > n)
        RemoveOldest(static_cast<int>(entries.size() - n));
    capacity = n;
}

const RewindEntry* RewindHistory::GetEntry(int index) const
{
    if (index < 0 || index >= GetCount())
        return nullptr;
    return &entries[index];
}

bool RewindHistory::GetCurrentCamera(CameraParameters& camera) const
{
    // An empty history fails here too, since index 0 is then out of range, and camera stays
    // untouched.
    return GetEntryCamera(currentIndex, camera);
}

bool RewindHistory::GetEntryCamera(int index, CameraParameters& camera) const
{
    const RewindEntry* entry = GetEntry(index);
    if (!entry)
        return false;
    camera = entry->camera;
    return true;
}

DynamicIcon2D* RewindHistory::GetEntryThumbnail(int index) const
{
    const RewindEntry* entry = GetEntry(index);
    return entry ? entry->thumbnail : nullptr;
}

bool RewindHistory::SetEntryThumbnail(int index, DynamicIcon2D* icon)
{
    if (index < 0 || index >= GetCount())
        return false;
    RewindEntry& entry = entries[index];
    // Handing in the icon already held must stop here, or DestroyThumbnail would free it just
    // before it is stored again. After the false above, the caller still owns its icon.
    if (entry.thumbnail == icon)
        return true;
    DestroyThumbnail(entry);
    entry.thumbnail = icon;
    if (icon)
        icon->SetSize(thumbnailSize, thumbnailSize);
    return true;
}

bool RewindHistory::IsSceneOutsideView(const CameraParameters& camera)
{
    return cameraOperations && cameraOperations->IsSceneOutsideView(camera);
}

bool RewindHistory::IsSameCamera(const CameraParameters& a, const CameraParameters& b)
{
    if (a.autoProjection != b.autoProjection)
        return false;
    const CameraParameters pa = WithPerpendicularUp(a);
    const CameraParameters pb = WithPerpendicularUp(b);
    // Before the camera operations are set the library's own test stands in.
    if (!cameraOperations)
        return CameraParameters::IsNearlyEqual(pa, pb);
    return cameraOperations->AreCamerasEqual(pa, pb);
}

void RewindHistory::AddListener(RewindHistoryListener* listener)
{
    if (listener)
        listeners.insert(listener);
}

void RewindHistory::RemoveListener(RewindHistoryListener* listener)
{
    listeners.erase(listener);
}

// --- recording --------------------------------------------------------------

bool RewindHistory::Record(const CameraParameters& camera)
{
    if (browsing)
        return false;
    if (!recordingEnabled) {
        // A commit that follows belongs to a move whose start was not noted; disarming makes
        // CommitCamera skip it even if recording is switched on in between.
        changeArmed = false;
        return false;
    }
    changeStartCamera = camera;
    // Browsing was left just after the current entry, showing a blend
    // towards the next one: the move starts from that next entry.
    if (snapOffset.x < 0.0 && !dirty && !snapped && currentIndex < GetCount() - 1) {
        ++currentIndex;
        const int index = currentIndex;
        Notify([&](RewindHistoryListener* l) { l->OnCurrentChanged(index); });
    }
    ReplaceFrom(currentIndex, camera);
    return true;
}

bool RewindHistory::CommitCamera(const CameraParameters& camera)
{
    if (browsing)
        return false;
    if (!recordingEnabled || !changeArmed) {
        changeArmed = true;
        return false;
    }
    changeArmed = true;
    if (IsSameCamera(changeStartCamera, camera))
        return true;
    // A view that showed nothing of the scene is not worth going back to.
    if (!entries.empty() && entries.back().sceneOutside) {
        const int index = GetCount() - 1;
        Notify([&](RewindHistoryListener* l) { l->OnEntryRemoving(index); });
        DestroyThumbnail(entries.back());
        entries.pop_back();
        // index is now the new count: with three entries and the last one current, currentIndex
        // goes from 2 to 1. When none are left, AddEntry sets it.
        if (currentIndex > index - 1 && index > 0)
            currentIndex = selectedIndex = index - 1;
    }
    AddEntry(camera, nullptr);
    return true;
}

bool RewindHistory::AcceptsCamera(const CameraParameters&)
{
    return true;
}

int RewindHistory::AddEntry(const CameraParameters& camera, DynamicIcon2D* thumbnail)
{
    // Makes room for one more: at 100 of 100 entries one goes, and at 5 of 3, left by a capacity
    // lowered while browsing, three go. A capacity of 1 empties the list, so listeners get
    // OnCleared instead of OnEntryRemoving.
    if (capacity > 0 && entries.size() >= capacity)
        RemoveOldest(static_cast<int>(entries.size() - capacity + 1));
    RewindEntry entry;
    entry.camera = camera;
    entry.thumbnail = thumbnail;
    entry.sceneOutside = IsSceneOutsideView(camera);
    entries.push_back(entry);
    const int index = GetCount() - 1;
    currentIndex = selectedIndex = index;
    dirty = true;
    if (thumbnail)
        thumbnail->SetSize(thumbnailSize, thumbnailSize);
    Notify([&](RewindHistoryListener* l) { l->OnEntryAdded(index, camera); });
    // A listener may have supplied a thumbnail through SetEntryThumbnail during OnEntryAdded;
    // CreateThumbnails then passes this entry over.
    if (!thumbnail)
        CreateThumbnails();
    return index;
}

int RewindHistory::ReplaceFrom(int index, const CameraParameters& camera)
{
    // Set even when the camera turns out to be the same, so a browse that starts on the newest
    // entry is laid out afresh.
    dirty = true;
    if (index < 0 || index >= GetCount())
        return AddEntry(camera, nullptr);
    // The entries after it belong to a future the user has left.
    while (GetCount() - 1 > index) {
        const int last = GetCount() - 1;
        Notify([&](RewindHistoryListener* l) { l->OnEntryRemoving(last); });
        DestroyThumbnail(entries.back());
        entries.pop_back();
    }
    if (currentIndex > index)
        currentIndex = index;
    if (selectedIndex > index)
        selectedIndex = index;
    RewindEntry& entry = entries[index];
    // An unchanged view keeps its thumbnail, which spares a new screenshot. Without camera
    // operations the entry is always rewritten.
    if (cameraOperations && IsSameCamera(entry.camera, camera)) {
        entry.weight = 0.0;
        return 1;
    }
    entry.camera = camera;
    DestroyThumbnail(entry);
    // The new camera is stored either way; listeners hear of it only if it still sees the scene.
    if (!IsSceneOutsideView(camera))
        Notify([&](RewindHistoryListener* l) { l->OnEntryReplaced(index, camera); });
    CreateThumbnails();
    entries[index].weight = 0.0;
    return 1;
}

bool RewindHistory::UpdateCurrent(const CameraParameters& camera)
{
    if (browsing || entries.empty() || IsSceneOutsideView(camera))
        return false;
    ReplaceFrom(currentIndex, camera);
    return true;
}

bool RewindHistory::UpdateNewest(const CameraParameters& camera)
{
    if (entries.empty() || currentIndex != GetCount() - 1 || IsSceneOutsideView(camera))
        return false;
    RewindEntry& newest = entries.back();
    if (IsSameCamera(newest.camera, camera))
        return true;
    newest.camera = camera;
    DestroyThumbnail(newest);
    dirty = true;
    const int index = GetCount() - 1;
    Notify([&](RewindHistoryListener* l) { l->OnEntryReplaced(index, camera); });
    return true;
}

int RewindHistory::RemoveOldest(int n)
{
    if (browsing || entries.empty() || n <= 0)
        return 0;
    if (n >= GetCount()) {
        const int count = GetCount();
        Clear();
        return count;
    }
    for (int i = 0; i < n; ++i) {
        Notify([&](RewindHistoryListener* l) { l->OnEntryRemoving(0); });
        DestroyThumbnail(entries.front());
        entries.erase(entries.begin());
        // Keeps the index on the same camera as the list shifts down: with 3 current, removing two
        // gives 1. At 0 the current entry itself has gone and the next one takes its place.
        if (currentIndex > 0) {
            --currentIndex;
            selectedIndex = currentIndex;
            const int index = currentIndex;
            Notify([&](RewindHistoryListener* l) { l->OnCurrentChanged(index); });
        }
    }
    dirty = true;
    return n;
}

void RewindHistory::Clear()
{
    for (RewindEntry& entry : entries)
        DestroyThumbnail(entry);
    currentIndex = selectedIndex = 0;
    dirty = true;
    entries.clear();
    Notify([](RewindHistoryListener* l) { l->OnCleared(); });
}

bool RewindHistory::Select(int index)
{
    if (entries.empty() || index < 0 || index >= GetCount() || browsing)
        return false;
    if (index == currentIndex)
        return true;
    SetCurrent(index);
    return true;
}

// --- stepping -------------------------------------------------------------

bool RewindHistory::StepBack()
{
    // Browsing was left just after the current entry: the first step only
    // snaps the timeline back onto it.
    if (snapOffset.x < 0.0 && !dirty) {
        // The current index stays and true sends the caller to its camera; with dirty set, the
        // next step back moves on to the older entry.
        dirty = true;
        return true;
    }
    if (entries.empty() || currentIndex == 0)
        return false;
    SetCurrent(currentIndex - 1);
    return true;
}

bool RewindHistory::StepForward()
{
    // Here the marker was left before the current entry: 30 pixels short of it gives an offset of
    // 30. The first step forward only completes the way to it.
    if (snapOffset.x > 0.0 && !dirty) {
        dirty = true;
        return true;
    }
    if (entries.empty() || currentIndex >= GetCount() - 1)
        return false;
    SetCurrent(currentIndex + 1);
    return true;
}

// --- browsing -------------------------------------------------------------

void RewindHistory::CreateThumbnails()
{
    if (!renderer)
        return;
    const int pixels = static_cast<int>(thumbnailSize);
    for (RewindEntry& entry : entries) {
        if (entry.thumbnail)
            continue;
        entry.box.halfExtent = Vector2(thumbnailSize / 2.0, thumbnailSize / 2.0);
        // A picture without pixels is not worth asking the scene for.
        if (pixels < 1)
            continue;
        // An entry whose screenshot failed keeps a null thumbnail and is tried again at the next
        // call; Render shows the missing picture meanwhile.
        entry.thumbnail = renderer->CreateSceneScreenshot(pixels, pixels, entry.camera);
        if (entry.thumbnail) {
            entry.thumbnail->SetSize(thumbnailSize, thumbnailSize);
            entry.thumbnail->SetCenter(entry.box.centre);
        }
    }
}

void RewindHistory::LayoutForBrowse(const Vector2& press, const CameraParameters& camera)
{
    selectedIndex = currentIndex;
    // The newest thumbnail shows where the user stands now.
    if (!entries.empty() && currentIndex == GetCount() - 1)
        ReplaceFrom(currentIndex, camera);
    // ReplaceFrom above sets dirty, so it has to run first. When dirty is false, the offset and
    // weights of the last browse are kept and the timeline opens where it was left.
    if (dirty) {
        snapOffset.x = 0.0;
        snapped = snap;
    }
    const double step = thumbnailSpacing + thumbnailSize;
    for (int j = 0; j < GetCount(); ++j) {
        RewindEntry& entry = entries[j];
        // With a step of 120, a press at 500 and an offset of -30, the current entry lands at 470
        // and the next at 590, so the marker stands a quarter of the way between them.
        entry.box.centre = Vector2(press.x + step * (j - currentIndex), press.y) + snapOffset;
        entry.box.halfExtent = Vector2(thumbnailSize / 2.0, thumbnailSize / 2.0);
        if (entry.thumbnail)
            entry.thumbnail->SetCenter(entry.box.centre);
        if (dirty)
            entry.weight = j == currentIndex ? 1.0 : 0.0;
    }
    dirty = false;
    browsing = true;
    scrollOrigin = pressPoint = markerPosition = press;
    leftScrollEdge = 2.0 * step;
    // For a step of 120 the edges are 240 and 760 in a view 1000 wide; at 400 wide they come out
    // as 240 and 160 and are swapped.
    rightScrollEdge = viewWidth - leftScrollEdge;
    if (leftScrollEdge > rightScrollEdge)
        std::swap(leftScrollEdge, rightScrollEdge);
    markerCorrection = Vector2(0.0, 0.0);
    pendingShift = 0.0;
    Notify([](RewindHistoryListener* l) { l->OnBrowseStarted(); });
}

void RewindHistory::TrackCursor(const Vector2& cursor)
{
    if (!browsing || entries.empty())
        return;
    const double step = thumbnailSpacing + thumbnailSize;
    const double e = 2.0 * step;
    const double first = entries.front().box.centre.x;
    const double last = entries.back().box.centre.x;

    const Vector2 p = cursor + markerCorrection;

    // Scrolling at the edges of the view, no further than the timeline's
    // ends allow.
    double f = 0.0;
    if (p.x < leftScrollEdge) {
        // f is negative towards the older entries, which move by -f. With the left edge and e at
        // 240 and p.x at 200, f is -40; a first entry at 220 cuts it to -20, which brings that
        // entry to 240.
        f = p.x - leftScrollEdge;
        if (first - f > e)
            f = first - e;
        // A first entry already past e, say at 300, makes the limit 60; the minimum turns that
        // into 0 instead of scrolling the other way.
        f = std::min(f, 0.0);
    } else if (p.x > rightScrollEdge) {
        f = p.x - rightScrollEdge;
        if (last - f < viewWidth - e)
            f = last - (viewWidth - e);
        f = std::max(f, 0.0);
    }
    scrollOrigin.x += f;
    // The edges travel with the scroll, so a cursor resting at 200 scrolls by -40 once and not on
    // every call. Taking the summed scroll off again holds the marker at the edge: 200 + 40 = 240.
    leftScrollEdge += f;
    rightScrollEdge += f;
    markerPosition.x = p.x - (scrollOrigin.x - pressPoint.x);

    Vector2 q = p - (scrollOrigin - pressPoint);
    // The shift of the entries in this call: the scroll plus what the last call held back for
    // snapping.
    double s = pendingShift - f;
    pendingShift = 0.0;

    if (snap) {
        const double reach = snapped ? kSnappedDistance : kSnapDistance;
        bool taken = false;
        for (const RewindEntry& entry : entries) {
            const double centre = entry.box.centre.x + s;
            const double d = centre - q.x;
            if (std::fabs(d) > reach)
                continue;
            if (f != 0.0) {
                // The timeline moves onto the marker over the next steps.
                pendingShift = d;
                // The entries give way by d now, and pendingShift adds it back on the next call,
                // so the scroll loses no distance.
                s -= d;
                q.x = entry.box.centre.x + s;
            } else {
                markerPosition.x += d;
                q.x = centre;
            }
            taken = true;
            break;
        }
        snapped = taken;
    }

    std::vector<double> w(entries.size(), 0.0);
    for (std::size_t j = 0; j < entries.size(); ++j) {
        RewindEntry& entry = entries[j];
        const double c = entry.box.centre.x;
        double t;
        // Clamping leaves entries a full step or more away without weight. A step of 0 cannot be
        // divided by, so there only the side counts.
        if (step > 0.0)
            t = std::clamp((q.x - c) / step, -1.0, 1.0);
        else
            t = q.x < c ? -1.0 : (q.x > c ? 1.0 : 0.0);
        // With a step of 120 and q.x 30 past c, t is 0.25 and the weight 0.75; an entry 120
        // further on gets 0.25.
        w[j] = 1.0 - std::fabs(t);
        if (j == 0 && q.x < c)
            w[j] = 1.0;
        if (j + 1 == entries.size() && q.x > c)
            w[j] = 1.0;
        entry.box.centre.x += s;
        if (entry.thumbnail)
            entry.thumbnail->SetCenter(entry.box.centre);
    }
    int best = 0;
    for (std::size_t j = 1; j < w.size(); ++j) {
        if (w[j] > w[best])
            best = static_cast<int>(j);
    }
    selectedIndex = best;
    if (snap && w[best] == 1.0) {
        snapOffset.x = 0.0;
        snapped = true;
    } else {
        // Negative when the marker stands past the selected entry, towards the newer ones; Record,
        // StepBack and StepForward read this sign after the browse.
        snapOffset.x = entries[best].box.centre.x - q.x;
    }
    double sum = 0.0;
    for (double v : w)
        sum += v;
    // Scales the weights to a sum of 1, which InterpolateCamera relies on when it uses 1 - w2 for
    // the first of two entries.
    for (std::size_t j = 0; j < entries.size(); ++j)
        entries[j].weight = sum > 0.0 ? w[j] / sum : 0.0;

    // The marker stays on the timeline; what it overshoots is remembered so
    // that turning back moves it at once.
    const double lo = entries.front().box.centre.x;
    const double hi = entries.back().box.centre.x;
    const double clamped = std::clamp(markerPosition.x, std::min(lo, hi), std::max(lo, hi));
    // A marker 30 past the last entry adds -30 to the correction, so moving the cursor back by 5
    // moves the marker by 5 at once.
    markerCorrection.x += clamped - markerPosition.x;
    markerPosition.x = clamped;

    const int selected = selectedIndex;
    const double weight = entries[selected].weight;
    Notify([&](RewindHistoryListener* l) { l->OnBrowsePositionChanged(selected, weight); });
}

bool RewindHistory::InterpolateCamera(CameraParameters& camera) const
{
    if (entries.empty())
        return false;
    CameraParameters result;
    result.projection = 0;
    result.orthoBlend = -1.0;
    result.extra1 = result.extra2 = result.extra3 = 0.0;

    int positive = 0;
    int firstPositive = -1;
    for (int j = 0; j < GetCount(); ++j) {
        if (entries[j].weight > 0.0) {
            ++positive;
            if (firstPositive < 0)
                firstPositive = j;
        }
    }

    // As the weights sum to 1, w2 alone tells how far the view has gone from a to b. At 0.75 and
    // 0.25 it turns a quarter of the arc, and distances of 10 and 20 blend to 12.5.
    if (positive == 2 && firstPositive + 1 < GetCount() && entries[firstPositive + 1].weight > 0.0) {
        // Between two neighbours the view turns along the shortest arc and
        // the eye keeps the blended distance to the blended target.
        const CameraParameters& a = entries[firstPositive].camera;
        const CameraParameters& b = entries[firstPositive + 1].camera;
        const double w1 = entries[firstPositive].weight;
        const double w2 = entries[firstPositive + 1].weight;
        const Quaternion q0 = ShotMath::CameraOrientation(a);
        const Quaternion q1 = ShotMath::CameraOrientation(b);
        const Quaternion q = Quaternion::Slerp(w2, q0, q1);
        const Vector3 forward = ShotMath::Row(q, 0);
        result.target = a.target * (1.0 - w2) + b.target * w2;
        const double distance = (1.0 - w2) * (a.target - a.eye).Length() + w2 * (b.target - b.eye).Length();
        // The eye is set back from the target along the turned view; blending the two eyes
        // directly could bring it too close when the views differ in direction.
        result.eye = result.target - forward * distance;
        result.up = ShotMath::Row(q, 1);
        result.pivot = ShotMath::Lerp(a.pivot, b.pivot, w2);
        ShotMath::LerpLens(a, b, w2, result);
        // These two values cannot be blended, so they switch at the halfway point, an even split
        // going to b.
        const CameraParameters& chosen = w2 >= w1 ? b : a;
        result.projection = chosen.projection;
        result.autoProjection = chosen.autoProjection;
    } else {
        int best = 0;
        for (int j = 0; j < GetCount(); ++j) {
            const RewindEntry& entry = entries[j];
            const double w = entry.weight;
            const CameraParameters& c = entry.camera;
            result.eye += c.eye * w;
            result.target += c.target * w;
            result.up += c.up * w;
            result.pivot += c.pivot * w;
            result.leftAngle += c.leftAngle * w;
            result.rightAngle += c.rightAngle * w;
            result.topAngle += c.topAngle * w;
            result.bottomAngle += c.bottomAngle * w;
            result.orthoWidth += c.orthoWidth * w;
            result.orthoHeight += c.orthoHeight * w;
            result.extra1 += c.extra1 * w;
            result.extra2 += c.extra2 * w;
            result.extra3 += c.extra3 * w;
            if (w > entries[best].weight)
                best = j;
        }
        result.projection = entries[best].camera.projection;
        result.autoProjection = entries[best].camera.autoProjection;
    }
    camera = result;
    return true;
}

void RewindHistory::Render(const CameraParameters& camera)
{
    if (!renderer || !browsing || entries.empty())
        return;
    const Vector2 half(viewWidth / 2.0, viewHeight / 2.0);
    if (!renderer->BeginRender(Box2(half, half), camera, Renderer::Overlay))
        return;
    markerIcon.textureId = snapped ? kSnappedMarkerTexture : kMarkerTexture;
    markerIcon.SetBox(Box2(markerPosition, Vector2(kMarkerSize / 2.0, kMarkerSize / 2.0)));
    renderer->Render(&markerIcon);
    for (RewindEntry& entry : entries) {
        if (entry.thumbnail) {
            renderer->Render(entry.thumbnail);
        } else {
            missingIcon.SetBox(entry.box);
            renderer->Render(&missingIcon);
        }
        borderIcon.SetBox(entry.box);
        // The two borders cross-fade: at weight 0.25 the plain one has opacity 0.75 and the
        // selected one 0.25.
        borderIcon.SetOpacity(1.0 - entry.weight);
        renderer->Render(&borderIcon);
        selectedBorderIcon.SetBox(entry.box);
        selectedBorderIcon.SetOpacity(entry.weight);
        renderer->Render(&selectedBorderIcon);
    }
    renderer->EndRender();
}

void RewindHistory::EndBrowse()
{
    // Unlike SetCurrent this leaves dirty alone, so the offset and weights outlive the browse.
    // browsing is still true while OnCurrentChanged runs, so a listener's Select or Record is
    // refused there.
    if (selectedIndex != currentIndex && selectedIndex >= 0 && selectedIndex < GetCount()) {
        currentIndex = selectedIndex;
        const int index = currentIndex;
        Notify([&](RewindHistoryListener* l) { l->OnCurrentChanged(index); });
    }
    browsing = false;
    Notify([](RewindHistoryListener* l) { l->OnBrowseEnded(); });
}

} // namespace Navora
