#pragma once

#include "CameraParameters.h"
#include "ResourceIcon2D.h"
#include "RewindEntry.h"
#include "Vector2.h"
#include "pvnavoraui_export.h"

#include <set>
#include <vector>

namespace Navora {

class CameraOperations;
class DynamicIcon2D;
class Renderer;
class RewindHistoryListener;

// The cameras the user passed through while navigating, oldest first, so
// that the user can step back and forth between them or scrub through them
// on a timeline of thumbnails while the camera glides between the
// remembered views.
//
// Every navigation action brackets its camera change with Record at the
// start and CommitCamera at the end; an action that ends while its shot
// still runs offers the camera to AcceptsCamera instead. The navigation
// wheel owns the one history of a view and drives browsing:
// CreateThumbnails, LayoutForBrowse at the press, TrackCursor and
// InterpolateCamera on every move, Render on every frame, EndBrowse at the
// release. While browsing, recording, commits, removal of old entries and
// selection are refused.
//
// Thumbnails are owned by the history and go back through the renderer,
// which outlives it. GUI thread only; no locks.
class PVNAVORAUI_EXPORT RewindHistory {
public:
    RewindHistory();
    RewindHistory(const RewindHistory&) = delete;
    RewindHistory& operator=(const RewindHistory&) = delete;
    // Hands thumbnails that Clear did not take back to the renderer; the
    // listeners are not told.
    virtual ~RewindHistory();

    void SetCameraOperations(CameraOperations* ops) { cameraOperations = ops; }
    void SetRenderer(Renderer* r) { renderer = r; }
    void SetViewSize(int width, int height);
    void SetThumbnailSpacing(float spacing) { thumbnailSpacing = spacing; }
    // Resizes the entries' boxes and existing thumbnails.
    void SetThumbnailSize(float size);
    // 0 keeps every entry; a smaller capacity drops the oldest entries.
    void SetCapacity(unsigned n);

    unsigned GetCapacity() const { return capacity; }
    float GetThumbnailSize() const { return thumbnailSize; }
    float GetThumbnailSpacing() const { return thumbnailSpacing; }
    bool IsRecordingEnabled() const { return recordingEnabled; }
    void SetRecordingEnabled(bool on) { recordingEnabled = on; }
    bool IsBrowsing() const { return browsing; }
    bool IsEmpty() const { return entries.empty(); }
    int GetCount() const { return static_cast<int>(entries.size()); }
    // -1 when empty.
    int GetCurrentIndex() const { return entries.empty() ? -1 : currentIndex; }
    int GetSelectedIndex() const { return selectedIndex; }
    Vector2 GetMarkerPosition() const { return markerPosition; }
    bool IsSnapped() const { return snapped; }
    bool IsSnapEnabled() const { return snap; }
    void SetSnapEnabled(bool on) { snap = on; }
    Vector2 GetSnapOffset() const { return snapOffset; }
    const RewindEntry* GetEntry(int index) const;

    bool GetCurrentCamera(CameraParameters& camera) const;
    bool GetEntryCamera(int index, CameraParameters& camera) const;
    DynamicIcon2D* GetEntryThumbnail(int index) const;
    // Takes the icon; the one it replaces goes back to the renderer.
    bool SetEntryThumbnail(int index, DynamicIcon2D* icon);
    bool IsSceneOutsideView(const CameraParameters& camera);
    // Whether two cameras show the same view: the ups are compared made
    // perpendicular to the view, and the automatic projection must agree.
    bool IsSameCamera(const CameraParameters& a, const CameraParameters& b);

    void AddListener(RewindHistoryListener* listener);
    void RemoveListener(RewindHistoryListener* listener);

    // Recording.
    bool Record(const CameraParameters& camera);
    bool CommitCamera(const CameraParameters& camera);
    // For an action that ends while its shot still runs: records nothing.
    bool AcceptsCamera(const CameraParameters& camera);
    // The new current index.
    int AddEntry(const CameraParameters& camera, DynamicIcon2D* thumbnail);
    int ReplaceFrom(int index, const CameraParameters& camera);
    bool UpdateCurrent(const CameraParameters& camera);
    bool UpdateNewest(const CameraParameters& camera);
    int RemoveOldest(int n);
    void Clear();
    bool Select(int index);

    // Stepping; the caller then flies to GetCurrentCamera.
    bool StepBack();
    bool StepForward();

    // Browsing.
    void CreateThumbnails();
    void LayoutForBrowse(const Vector2& pressPoint, const CameraParameters& camera);
    void TrackCursor(const Vector2& cursor);
    bool InterpolateCamera(CameraParameters& camera) const;
    void Render(const CameraParameters& camera);
    void EndBrowse();

private:
    template <typename Call>
    void Notify(Call call);
    void DestroyThumbnail(RewindEntry& entry);
    void SetCurrent(int index);

    std::vector<RewindEntry> entries;
    float thumbnailSize = 0.0f;
    float thumbnailSpacing = 0.0f;
    unsigned capacity = 100;
    bool snap = true;
    int currentIndex = 0;
    int selectedIndex = 0;
    bool browsing = false;
    // Browse state.
    Vector2 scrollOrigin;
    Vector2 markerPosition;
    double leftScrollEdge = 0.0;
    double rightScrollEdge = 0.0;
    Vector2 pressPoint;
    Vector2 markerCorrection;
    double pendingShift = 0.0;
    // The selected entry's centre minus the cursor on the timeline; its sign
    // tells on which side of the current entry browsing was left.
    Vector2 snapOffset;
    bool snapped = false;

    bool dirty = false;
    bool recordingEnabled = true;
    bool changeArmed = true;
    CameraParameters changeStartCamera;
    int viewWidth = 0;
    int viewHeight = 0;
    CameraOperations* cameraOperations = nullptr; // not owned
    Renderer* renderer = nullptr;                 // not owned
    std::set<RewindHistoryListener*> listeners;   // not owned

    // Pictures of the timeline, reused on every frame.
    ResourceIcon2D markerIcon;
    ResourceIcon2D missingIcon;
    ResourceIcon2D borderIcon;
    ResourceIcon2D selectedBorderIcon;
};

} // namespace Navora
