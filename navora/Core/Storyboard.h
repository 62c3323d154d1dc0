#pragma once

#include "Box2.h"
#include "CameraParameters.h"
#include "Renderer.h"
#include "pvnavoraui_export.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Navora {

class CameraOperations;
class DynamicIcon2D;
class ResourceIcon2D;
class RewindHistory;
class Sequence;
class ShotEditor;
class Story;
class StoryboardObserver;
class StoryboardShot;
class UndoQueue;
class WalkRecorder;

// The storyboard: one story of sequences (the model), the strip that shows
// it over the lower left of the view, the receiver of the strip's input and
// the player that turns shots into camera moves. Owns its stories and the
// strip's pictures; the five collaborators are lent and every operation
// that needs one does nothing without it. The strip's cached thumbnails and
// labels belong to the renderer and go back through Renderer::DestroyIcon.
//
// Host menus and question boxes run nested event loops inside the input
// slots; the slots therefore look items up first and act afterwards, and
// check that the storyboard still lives after each call that can open one.
// GUI thread only.
class PVNAVORAUI_EXPORT Storyboard {
public:
    enum Mode : std::int32_t { Authoring = 0, Presentation = 1 };
    // Library key ids the strip reacts to.
    enum Key : int {
        KeyControl = 1,
        KeyDelete = 7,
        KeyEscape = 8,
        KeySpace = 12,
        KeyReturn = 13,
    };

    // What a tab and a shot tile of the strip have in common: their place,
    // their pictures and their hover, drag and drop state.
    struct StripItem {
        Sequence* sequence = nullptr;
        Box2 box;
        DynamicIcon2D* thumbnail = nullptr;
        DynamicIcon2D* label = nullptr;
        Story* story = nullptr;
        bool hovered = false;
        bool playHovered = false;
        bool editHovered = false;
        bool targetHovered = false;
        bool recordHovered = false;
        bool dragged = false;
        bool dropBefore = false;
        bool dropAfter = false;
        bool stackedLeft = false;
        bool stackedRight = false;
        bool contextTarget = false;
    };

    // One laid-out tab (sequence null: the new-sequence slot).
    struct SequenceItem : StripItem {
        bool open = false;
    };

    // One laid-out tile of the open sequence (shot null: the new-shot slot).
    struct ShotItem : StripItem {
        bool selected = false;
        StoryboardShot* shot = nullptr;
    };

    Storyboard();
    virtual ~Storyboard();
    Storyboard(const Storyboard&) = delete;
    Storyboard& operator=(const Storyboard&) = delete;

    virtual void SetCameraOperations(CameraOperations* operations);
    virtual void SetRenderer(Renderer* renderer);
    virtual void SetRewindHistory(RewindHistory* history);
    virtual void SetShotEditor(ShotEditor* editor);
    virtual void SetUndoQueue(UndoQueue* queue);
    virtual bool Initialize();
    virtual bool Shutdown();
    virtual void Draw(bool drawStrip);
    virtual bool OnMouseMove(int x, int y);
    virtual bool OnMouseDown(int x, int y);
    virtual bool OnMouseUp(int x, int y);
    virtual bool OnKeyDown(int key);
    virtual bool OnKeyUp(int key);
    virtual bool OnContextMenu();

    CameraOperations* GetCameraOperations() const { return cameraOperations; }
    Renderer* GetRenderer() const { return renderer; }
    ShotEditor* GetShotEditor() const { return shotEditor; }

    // The model.
    Story* GetStory() const;
    void SetStory(Story* story);
    void Clear();
    void ClearStrip();
    void AddSequence(Sequence* sequence);
    // Moves every sequence of story behind the story's own (story is left
    // empty) and refreshes the strip once.
    void AddSequencesOf(Story& story);
    StoryboardShot* AddNewShot(Sequence* sequence, bool sequenceTypeSelectable);
    void EditShot(StoryboardShot* shot);
    void DeleteShot(StoryboardShot* shot);
    void DeleteSequence(Sequence* sequence);
    void RemoveSequence(Sequence* sequence);
    void MoveShot(StoryboardShot* shot, StoryboardShot* before);
    void MoveSequence(Sequence* sequence, Sequence* before);
    Sequence* FindSequenceOfShot(const StoryboardShot* shot) const;
    StoryboardShot* GetEditedShot() const;
    void CloseShotEditor();
    void NameNewSequence(Story* story, Sequence* sequence);
    void NameNewShot(Sequence* sequence, StoryboardShot* shot);
    bool AddObserver(StoryboardObserver* observer);
    std::size_t RemoveObserver(StoryboardObserver* observer);
    void SetMode(int mode);
    int GetMode() const { return mode; }
    // The strip's sequence whose tab is open, and a sequence's selected shot.
    Sequence* GetOpenSequence() const;
    StoryboardShot* GetSelectedShotOf(Sequence* sequence) const;

    // The strip.
    void SetVisible(bool visible);
    bool IsVisible() const { return visible; }
    void SetViewSize(int width, int height);
    void SetPosition(int x, int y);
    void Refresh();
    void Update();
    bool Layout();
    bool LayoutStory(Story* story);
    bool LayoutSequence(Story* story, Sequence* sequence, float stacking);
    void RefreshShot(Sequence* sequence, StoryboardShot* shot);
    DynamicIcon2D* GetShotThumbnail(StoryboardShot* shot) const;
    void DropSequenceThumbnail(Sequence* sequence);
    void DropSequenceLabel(Sequence* sequence);
    void ClampScroll();
    void DrawSequenceItem(SequenceItem& item);
    void DrawShotItem(ShotItem& item);
    const std::vector<SequenceItem>& GetSequenceItems() const { return tabs; }
    const std::vector<ShotItem>& GetShotItems() const { return tiles; }
    int GetScroll() const { return scroll; }
    void SetScroll(int value) { scroll = value; }
    int GetShotScroll() const { return shotScroll; }
    int GetOriginX() const { return originX; }
    int GetOriginY() const { return originY; }

    // Interaction.
    bool UpdateHover();
    bool HandleItemClick();
    Sequence* GetHoveredSequence() const;
    StoryboardShot* GetHoveredShot() const;
    StoryboardShot* GetSelectedShot() const;
    std::size_t GetSelectedSequenceIndex() const;
    const std::wstring& GetTooltipText() const;
    bool IsHovered() const { return overStrip; }

    // Playback.
    bool PlayStory(Story* story);
    bool PlayFirstStory();
    bool PlaySequence(Sequence* sequence);
    bool PlayShot(StoryboardShot* shot);
    bool PreviewShot(StoryboardShot* shot, bool loop);
    bool PausePlayback();
    bool ResumePlayback();
    bool StopPlayback();
    bool StartShot(StoryboardShot* shot);
    // Places the playback at seconds from the start of the played story or
    // sequence: the shot whose time holds that moment becomes the current
    // one (cut to and started when it is not) and its move is set to the
    // moment within it, so that the next frame shows the storyboard's
    // camera at exactly that time (a recording, whose frames come at fixed
    // steps). Live playback goes on from there by its ticks. False when
    // nothing plays, in a preview, or past the playback's end.
    bool SeekPlayback(double seconds);
    // The editor leaves its preview layout and is disabled while a story,
    // sequence or shot plays.
    void LeavePreviewForPlayback();
    // Playback state for a run from first (of sequence, of story when a
    // whole story plays), then the first shot started.
    bool BeginPlayback(Story* story, Sequence* sequence, StoryboardShot* first);
    bool GoToShotCamera(StoryboardShot* shot);
    bool GoToSequenceCamera(Sequence* sequence);
    bool RecordSequence(Sequence* sequence);
    bool IsPlaying() const { return playing; }
    bool IsPaused() const { return paused; }
    bool IsPreviewing() const { return previewing; }
    bool IsLooping() const { return loop; }
    void SetLooping(bool on) { loop = on; }
    StoryboardShot* GetCurrentShot() const { return currentShot; }
    Sequence* GetPlayedSequence() const { return playedSequence; }

    // Walk recording.
    bool CanStartRecording() const;
    bool StartRecording();
    bool CancelRecording();
    void FinishRecording(WalkRecorder* recorder);
    WalkRecorder* GetWalkRecorder() const { return walkRecorder.get(); }
    bool IsRecording() const { return walkRecorder != nullptr; }

protected:
    // The rewind bookkeeping of storyboard moves: the camera before a jump
    // opens a step, the camera after the move closes it. They go to the
    // rewind history of the wheel through these two.
    virtual void RecordRewindStart(const CameraParameters& camera);
    virtual void CommitRewindStep(const CameraParameters& camera);

private:
    void Notify(const std::function<void(StoryboardObserver*)>& notify);
    void RequestRepaint();
    DynamicIcon2D* SequenceThumbnail(Sequence* sequence);
    DynamicIcon2D* SequenceLabel(Sequence* sequence);
    DynamicIcon2D* ShotThumbnail(StoryboardShot* shot);
    DynamicIcon2D* ShotLabel(StoryboardShot* shot);
    void DestroyCached(std::map<const void*, DynamicIcon2D*>& cache, const void* key);
    void PlaceIcons(DynamicIcon2D* thumbnail, DynamicIcon2D* label, const Box2& box);
    void MakeSequenceGhost(const SequenceItem& item);
    void MakeShotGhost(const ShotItem& item);
    void DrawStrip();
    void DrawPicture(TextureID id, const Box2& box, double opacity = 1.0);
    void DrawIcon(DynamicIcon2D* icon, double opacity);
    bool HitTestControlBar();
    bool HitTestSequenceItems();
    bool HitTestShotItems();
    bool IsDrawnAbove(int kind, std::size_t a, std::size_t b) const;
    bool IsIdle() const { return !playing && !paused && !previewing; }
    void ResetPauseState();
    // The shot that would follow the current one; the flag decides looping.
    StoryboardShot* NextShot(bool loopOn, bool advance);
    // Where seconds from the start of the playback fall: the sequence (and
    // its place in the played story), the shot and the time within it.
    struct PlaybackPlace {
        Sequence* sequence = nullptr;
        std::size_t storyIndex = 0;
        std::size_t shotIndex = 0;
        StoryboardShot* shot = nullptr;
        double shotTime = 0.0;
    };
    bool FindPlaybackPlace(double seconds, PlaybackPlace& place) const;
    bool SequenceFinishedAfterCurrent() const;

    CameraOperations* cameraOperations = nullptr;
    Renderer* renderer = nullptr;
    RewindHistory* rewindHistory = nullptr;
    ShotEditor* shotEditor = nullptr;
    UndoQueue* undoQueue = nullptr;

    std::vector<std::unique_ptr<Story>> stories;
    int mode = Authoring;
    bool visible = false;
    std::map<Story*, Sequence*> openSequences;
    std::map<Sequence*, StoryboardShot*> selectedShots;
    std::set<StoryboardObserver*> observers;
    DynamicIcon2D* walkLabel = nullptr;
    std::array<std::wstring, 16> tooltips;

    // Strip.
    int viewWidth = 0;
    int viewHeight = 0;
    int originX = 15;
    int originY = 15;
    int scroll = 0;
    int shotScroll = 0;
    int openIndex = -1;
    int stackedLeftCount = 0;
    int stackedRightCount = 0;
    // Lower left corner of the tab that LayoutSequence places next.
    int layoutCursorX = 0;
    int layoutCursorY = 0;
    std::vector<SequenceItem> tabs;
    std::vector<ShotItem> tiles;
    std::map<const void*, DynamicIcon2D*> sequenceThumbnails;
    std::map<const void*, DynamicIcon2D*> sequenceLabels;
    std::map<const void*, DynamicIcon2D*> shotThumbnails;
    std::map<const void*, DynamicIcon2D*> shotLabels;
    SequenceItem tabGhost;
    std::unique_ptr<DynamicIcon2D> tabGhostThumbnail;
    std::unique_ptr<DynamicIcon2D> tabGhostLabel;
    bool hasTabGhost = false;
    ShotItem tileGhost;
    std::unique_ptr<DynamicIcon2D> tileGhostThumbnail;
    std::unique_ptr<DynamicIcon2D> tileGhostLabel;
    bool hasTileGhost = false;
    std::array<bool, 6> barHover{};
    std::map<TextureID, std::unique_ptr<ResourceIcon2D>> pictures;

    // Pointer.
    int pointerX = 0;
    int pointerY = 0;
    bool buttonDown = false;
    int pressX = 0;
    int pressY = 0;
    bool dragStarted = false;
    bool pressInTabRow = false;
    bool overStrip = false;
    bool controlHeld = false;
    bool handled = false;
    Sequence* draggedSequence = nullptr;
    StoryboardShot* draggedShot = nullptr;

    // Playback.
    bool playing = false;
    bool paused = false;
    bool previewing = false;
    bool loop = false;
    bool previewLoop = false;
    Story* playedStory = nullptr;
    std::size_t storyPosition = 0;
    Sequence* playedSequence = nullptr;
    std::size_t shotPosition = 0;
    StoryboardShot* currentShot = nullptr;
    struct PausedState {
        Story* story = nullptr;
        std::size_t storyPosition = 0;
        Sequence* sequence = nullptr;
        std::size_t shotPosition = 0;
        StoryboardShot* shot = nullptr;
        double elapsedTime = 0.0;
    } pausedState;
    CameraParameters cameraBeforePreview;
    bool rewindStepOpen = false;
    std::unique_ptr<WalkRecorder> walkRecorder;

    // Expires with the storyboard: slots that call out into nested event
    // loops check it before touching members again.
    std::shared_ptr<int> lifeToken;
};

} // namespace Navora
