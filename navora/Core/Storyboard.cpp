/*
 * Builds up and edits the storyboard's story, keeps the strip's caches and selections in step with
 * it, and tells observers of changes. Edits find the sequence of a shot first, let go of what
 * still points at the item (editor, selection, drag, cached icons), and then change the story,
 * through the undo queue when there is one and directly otherwise. SetStory and Clear go through
 * ClearStrip, which stops playback and empties the undo queue before the old stories are
 * destroyed. Calls into the shot editor can end the storyboard's life, so several methods watch
 * lifeToken across them.
 */
#include "Storyboard.h"

#include "AddSequenceCommand.h"
#include "AddShotCommand.h"
#include "CameraOperations.h"
#include "DeleteSequenceCommand.h"
#include "DeleteShotCommand.h"
#include "DynamicIcon2D.h"
#include "MoveSequenceCommand.h"
#include "MoveShotCommand.h"
#include "ResourceIcon2D.h"
#include "RewindHistory.h"
#include "Sequence.h"
#include "ShotEditor.h"
#include "Story.h"
#include "StoryboardObserver.h"
#include "StoryboardShot.h"
#include "UndoQueue.h"
#include "WalkRecorder.h"

#include <algorithm>
#include <string>

namespace Navora {

namespace {

constexpr int kSequenceNameFormatId = 74;
constexpr int kShotNameFormatId = 75;
constexpr int kWalkLabelStringId = 10;
constexpr int kFirstTooltipId = 76;
// Tooltips are the consecutive string ids 76 to 90, stored at places 0 to 14 of the tooltips
// array.
constexpr int kTooltipCount = 15;
// Both ends are included: 102 to 154 without 115 makes 52 pictures.
constexpr TextureID kFirstPicture = 102;
constexpr TextureID kLastPicture = 154;
// Names are filled into at most this many wide characters with the
// terminator.
constexpr std::size_t kNameCapacity = 256;

// The format with its one %d replaced by n ("%%" gives "%"). A format from
// the string table with any other conversion, or none, is not used: it
// would read arguments that are not there.
bool FillNameFormat(const std::wstring& format, int n, std::wstring& out)
{
    // With n = 3, "Shot #%d" gives "Shot #3" and "100%% %d" gives "100% 3". When the result is
    // false, out may hold the part filled so far, so callers must not use it.
    out.clear();
    bool filled = false;
    for (std::size_t i = 0; i < format.size(); ++i) {
        const wchar_t c = format[i];
        if (c != L'%') {
            out += c;
            continue;
        }
        // A lone % at the end starts a conversion that is not there, so the format is refused.
        if (i + 1 >= format.size())
            return false;
        const wchar_t next = format[++i];
        // The ++i above has already stepped over this second character, so the loop does not read
        // it again as text.
        if (next == L'%') {
            out += L'%';
        } else if (next == L'd' && !filled) {
            // Once filled is set, a second %d falls through to the refusal below.
            out += std::to_wstring(n);
            filled = true;
        } else {
            return false;
        }
    }
    // A result of 256 characters or more is cut to 255, which leaves room for the terminator.
    if (out.size() >= kNameCapacity)
        out.resize(kNameCapacity - 1);
    // A format without %d yields the same text for every n, and the naming loops below, which
    // count n up until a name is free, would not end on it.
    return filled;
}

// Prefers the string table's format and falls back to builtIn when there is no renderer, the
// string is empty or FillNameFormat refuses it. builtIn must hold exactly one %d, since its result
// is not checked.
std::wstring NewName(Renderer* renderer, int stringId, const wchar_t* builtIn, int n)
{
    std::wstring format = renderer ? renderer->LoadStringResource(stringId) : std::wstring();
    std::wstring name;
    if (!format.empty() && FillNameFormat(format, n, name))
        return name;
    // Whatever a refused format left in name is cleared at the start of this call.
    FillNameFormat(builtIn, n, name);
    return name;
}

} // namespace

// The token's value is not used; what counts is that its only lasting owner is the storyboard, so
// a weak_ptr to it expires on destruction.
Storyboard::Storyboard() : lifeToken(std::make_shared<int>(0))
{
    for (TextureID id = kFirstPicture; id <= kLastPicture; ++id) {
        // 115 has no picture of its own; it is only referenced with the others.
        if (id == 115)
            continue;
        pictures[id] = std::make_unique<ResourceIcon2D>(id);
    }
}

Storyboard::~Storyboard()
{
    // The recorder detaches from the camera operations as it goes.
    walkRecorder.reset();
    // Cached icons go back through the renderer, so a renderer that is still set here must still
    // be alive.
    if (renderer) {
        for (auto* cache : {&sequenceThumbnails, &sequenceLabels, &shotThumbnails, &shotLabels})
            for (auto& entry : *cache)
                if (entry.second)
                    renderer->DestroyIcon(entry.second);
        if (walkLabel)
            renderer->DestroyIcon(walkLabel);
    }
    stories.clear();
}

// Lent, like the other collaborators set below: just the pointer is stored, and null detaches it.
void Storyboard::SetCameraOperations(CameraOperations* operations)
{
    cameraOperations = operations;
}
void Storyboard::SetRenderer(Renderer* r)
{
    renderer = r;
}
void Storyboard::SetRewindHistory(RewindHistory* history)
{
    rewindHistory = history;
}
void Storyboard::SetShotEditor(ShotEditor* editor)
{
    shotEditor = editor;
}
void Storyboard::SetUndoQueue(UndoQueue* queue)
{
    undoQueue = queue;
}

void Storyboard::Notify(const std::function<void(StoryboardObserver*)>& notify)
{
    // A copy: an observer may remove itself (or others) while told.
    const std::set<StoryboardObserver*> copy = observers;
    // The count check skips an observer that was removed earlier in this round and whose pointer
    // may be dead by now. One added during the round is first told in the next.
    for (StoryboardObserver* o : copy)
        if (observers.count(o))
            notify(o);
}

void Storyboard::RequestRepaint()
{
    if (cameraOperations)
        cameraOperations->RequestApplicationUpdate();
}

bool Storyboard::Initialize()
{
    // Leaves one empty story in place, so that the editing methods, which return early without a
    // story, can work.
    Clear();
    if (renderer) {
        // A second Initialize gives back the label of the first before making a new one.
        if (walkLabel)
            renderer->DestroyIcon(walkLabel);
        walkLabel = renderer->CreateMessageHUDForString(kWalkLabelStringId);
        for (int k = 0; k < kTooltipCount; ++k)
            tooltips[static_cast<std::size_t>(k)] = renderer->LoadStringResource(kFirstTooltipId + k);
    }
    return true;
}

bool Storyboard::Shutdown()
{
    // The editor is detached first, so ClearStrip below has none to call.
    SetShotEditor(nullptr);
    CancelRecording();
    ClearStrip();
    if (renderer && walkLabel)
        renderer->DestroyIcon(walkLabel);
    // Cleared so that the destructor, or a later Initialize, does not destroy the same label
    // again.
    walkLabel = nullptr;
    SetVisible(false);
    return true;
}

// The front story is the one shown and edited; null as long as no story has been set.
Story* Storyboard::GetStory() const
{
    return stories.empty() ? nullptr : stories.front().get();
}

// Takes ownership of story. Null is ignored and leaves the current story as it is.
void Storyboard::SetStory(Story* story)
{
    if (!story)
        return;
    // Empties the list first, so the new story becomes the front one that GetStory returns.
    ClearStrip();
    stories.emplace_back(story);
    if (visible)
        Update();
}

void Storyboard::Clear()
{
    SetStory(new Story());
}

void Storyboard::ClearStrip()
{
    // Playback, a pause and a preview hold pointers into the stories that
    // go below.
    StopPlayback();
    // The shot and the editor are let go while the stories still exist; both would otherwise refer
    // to shots destroyed at the end of this method.
    currentShot = nullptr;
    if (shotEditor)
        shotEditor->Edit(nullptr, nullptr, false, false);
    scroll = 0;
    shotScroll = 0;
    tabs.clear();
    tiles.clear();
    openIndex = -1;
    openSequences.clear();
    selectedShots.clear();
    draggedSequence = nullptr;
    draggedShot = nullptr;
    hasTabGhost = hasTileGhost = false;
    tabGhostThumbnail.reset();
    tabGhostLabel.reset();
    tileGhostThumbnail.reset();
    tileGhostLabel.reset();
    // The caches are keyed by address. An entry that outlived its sequence or shot could be taken
    // for the icon of a new object allocated at the same address.
    for (auto* cache : {&sequenceThumbnails, &sequenceLabels, &shotThumbnails, &shotLabels}) {
        if (renderer)
            for (auto& entry : *cache)
                if (entry.second)
                    renderer->DestroyIcon(entry.second);
        cache->clear();
    }
    // Recorded edits point into the stories that go now.
    if (undoQueue)
        undoQueue->Clear();
    stories.clear();
}

void Storyboard::AddSequence(Sequence* sequence)
{
    // Without a story nothing is taken over, and the sequence stays with the caller.
    if (!sequence || stories.empty())
        return;
    stories.front()->AddSequence(sequence);
    Refresh();
}

void Storyboard::AddSequencesOf(Story& story)
{
    if (stories.empty() || story.IsEmpty())
        return;
    stories.front()->TakeSequencesOf(story);
    Refresh();
}

StoryboardShot* Storyboard::AddNewShot(Sequence* sequence, bool sequenceTypeSelectable)
{
    if (mode == Presentation || !sequence || !cameraOperations || !shotEditor)
        return nullptr;
    CameraParameters camera;
    cameraOperations->QueryCameraParameters(camera);
    // The shot keeps the projection that was queried, and its type follows from it: projection 1
    // gives PanZoom, any other value ZoomIn.
    camera.autoProjection = false;
    auto* shot = new StoryboardShot(camera);
    shot->type = camera.projection == 1 ? StoryboardShot::PanZoom : StoryboardShot::ZoomIn;
    shot->SetDefaultMotion();
    // The name has to be set before the label, which is drawn from it.
    NameNewShot(sequence, shot);
    if (renderer) {
        if (DynamicIcon2D* thumbnail = renderer->CreateSceneScreenshot(62, 45, shot->camera)) {
            // An icon may already be stored under this address; overwriting the entry would lose
            // it without giving it back to the renderer.
            DestroyCached(shotThumbnails, shot);
            shotThumbnails[shot] = thumbnail;
        }
        if (DynamicIcon2D* label = renderer->CreateTextLabel(shot->name.c_str(), 10.0f, 64, 16)) {
            DestroyCached(shotLabels, shot);
            shotLabels[shot] = label;
        }
    }
    sequence->AddShot(shot);
    selectedShots[sequence] = shot;
    // The editor calls below may end the storyboard. The local weak_ptr can still be asked
    // afterwards, while members may be read only if it has not expired.
    std::weak_ptr<int> alive = lifeToken;
    shotEditor->Edit(sequence, shot, sequenceTypeSelectable, true);
    if (alive.expired())
        return nullptr;
    // shotEditor is read again because it may have been detached during the call before.
    if (shotEditor)
        shotEditor->Open();
    if (alive.expired())
        return nullptr;
    // The edit is made; the queue only records it. A sequence of the story
    // that holds just this shot came with it.
    Story* story = GetStory();
    if (undoQueue && story) {
        // The shot is already in the sequence, so a count of 1 means it is the first. The step is
        // then recorded as the adding of the whole sequence, provided the story holds it.
        if (sequence->GetShotCount() == 1 && story->IndexOfSequence(sequence) != Story::npos)
            undoQueue->Push(std::make_unique<AddSequenceCommand>(this, story, sequence), false);
        else
            undoQueue->Push(std::make_unique<AddShotCommand>(this, sequence, shot), false);
    }
    Notify([](StoryboardObserver* o) { o->OnShotAdded(); });
    return shot;
}

void Storyboard::EditShot(StoryboardShot* shot)
{
    if (mode == Presentation || playing || paused)
        return;
    // Playing and paused have returned above, so what can still run here is a preview.
    StopPlayback();
    CancelRecording();
    Sequence* sequence = FindSequenceOfShot(shot);
    if (!sequence || !shot || !shotEditor)
        return;
    std::weak_ptr<int> alive = lifeToken;
    shotEditor->Edit(sequence, shot, false, false);
    if (alive.expired())
        return;
    if (shotEditor)
        shotEditor->Open();
    if (alive.expired())
        return;
    auto it = selectedShots.find(sequence);
    if (it != selectedShots.end() && it->second != shot) {
        it->second = shot;
        Refresh();
    }
}

void Storyboard::DeleteShot(StoryboardShot* shot)
{
    if (mode == Presentation || playing || paused)
        return;
    StopPlayback();
    CancelRecording();
    Sequence* sequence = FindSequenceOfShot(shot);
    if (!sequence)
        return;
    // The editor must let go of the shot before the shot leaves the story.
    if (shotEditor && shotEditor->GetShot() == shot)
        shotEditor->Edit(nullptr, nullptr, false, false);
    auto it = selectedShots.find(sequence);
    if (it != selectedShots.end() && it->second == shot)
        it->second = nullptr;
    // Deleting a later shot leaves the sequence's thumbnail as it is; only a change of the first
    // shot makes it stale.
    if (sequence->GetFirstShot() == shot)
        DropSequenceThumbnail(sequence);
    // The shot's own icons go now: nothing shows them any more.
    DestroyCached(shotThumbnails, shot);
    DestroyCached(shotLabels, shot);
    if (currentShot == shot)
        currentShot = nullptr;
    if (draggedShot == shot)
        draggedShot = nullptr;
    if (undoQueue) {
        // Recorded, the shot (or its sequence with it, when it is the only
        // one) leaves the story without being destroyed: the command keeps
        // it for an undo.
        if (sequence->GetShotCount() == 1) {
            Story* story = GetStory();
            DropSequenceLabel(sequence);
            DropSequenceThumbnail(sequence);
            auto open = openSequences.find(story);
            if (open != openSequences.end() && open->second == sequence)
                open->second = nullptr;
            selectedShots.erase(sequence);
            if (draggedSequence == sequence)
                draggedSequence = nullptr;
            // True makes the queue carry out the command as well as record it, unlike the false in
            // AddNewShot, where the edit is already done.
            undoQueue->Push(std::make_unique<DeleteSequenceCommand>(this, story, sequence), true);
        } else {
            undoQueue->Push(std::make_unique<DeleteShotCommand>(this, sequence, shot), true);
        }
        return;
    }
    // Without a queue the shot is destroyed at once, and a sequence left empty goes with it.
    sequence->DeleteShot(shot);
    if (sequence->IsEmpty())
        RemoveSequence(sequence);
    Refresh();
}

void Storyboard::DeleteSequence(Sequence* sequence)
{
    if (mode == Presentation || !sequence)
        return;
    // An empty sequence has no shot to find it by, so it is removed directly and without an undo
    // step.
    if (sequence->IsEmpty()) {
        RemoveSequence(sequence);
        return;
    }
    Sequence* holder = FindSequenceOfShot(sequence->GetFirstShot());
    if (!holder)
        return;
    const std::size_t count = holder->GetShotCount();
    std::weak_ptr<int> alive = lifeToken;
    // Shots go from the back, so the first shot stays valid for the lookup until the end. With
    // three shots and an undo queue this records two shot deletions and then one deletion of the
    // sequence. The count taken beforehand bounds the loop.
    for (std::size_t i = 0; i < count; ++i) {
        // The last delete removes the sequence itself; stop before reading it.
        Sequence* again = FindSequenceOfShot(sequence->GetFirstShot());
        if (alive.expired() || again != holder || holder->IsEmpty())
            break;
        const std::size_t before = holder->GetShotCount();
        // Worked out before the call, because deleting the only shot may destroy holder.
        const bool last = before == 1;
        DeleteShot(holder->GetShot(before - 1));
        if (last)
            break;
        if (holder->GetShotCount() == before)
            break; // refused (playing): deleting again would refuse too
    }
}

void Storyboard::RemoveSequence(Sequence* sequence)
{
    // Refuses a sequence that still has shots; DeleteShot and DeleteSequence empty it first.
    if (!sequence || !sequence->IsEmpty())
        return;
    DropSequenceLabel(sequence);
    DropSequenceThumbnail(sequence);
    for (const std::unique_ptr<Story>& story : stories) {
        if (story->IndexOfSequence(sequence) == Story::npos)
            continue;
        auto open = openSequences.find(story.get());
        if (open != openSequences.end() && open->second == sequence)
            open->second = nullptr;
        selectedShots.erase(sequence);
        if (draggedSequence == sequence)
            draggedSequence = nullptr;
        // Playback and a pause hold the raw pointer, so they end before the sequence is destroyed
        // below.
        if (playedSequence == sequence || pausedState.sequence == sequence)
            StopPlayback();
        story->DeleteSequence(sequence);
        return;
    }
}

void Storyboard::MoveShot(StoryboardShot* shot, StoryboardShot* before)
{
    if (mode == Presentation)
        return;
    Sequence* sequence = FindSequenceOfShot(shot);
    if (!sequence)
        return;
    std::weak_ptr<int> alive = lifeToken;
    if (shotEditor) {
        // Open edits are committed first, so that the question below is asked about the shot's
        // current state.
        if (shotEditor->IsOpen())
            shotEditor->CommitEdits();
        if (alive.expired())
            return;
        if (!shotEditor)
            return;
        // The editor may ask the user (a nested event loop).
        const bool confirmed = shotEditor->ConfirmKeyFrameMove(sequence, shot, before);
        if (alive.expired() || !confirmed)
            return;
        // The question may have let the user delete either shot meanwhile.
        if (FindSequenceOfShot(shot) != sequence || (before && !sequence->ContainsShot(before)))
            return;
    }
    if (undoQueue) {
        undoQueue->Push(std::make_unique<MoveShotCommand>(this, sequence, shot, before), true);
    } else {
        sequence->MoveShot(shot, before);
        // The move may have put another shot first, which would make the thumbnail stale.
        DropSequenceThumbnail(sequence);
        Refresh();
    }
    // Points the editor at the moved shot again; the calls above may have detached the editor.
    if (shotEditor)
        shotEditor->Edit(sequence, shot, false, false);
}

void Storyboard::MoveSequence(Sequence* sequence, Sequence* before)
{
    if (mode == Presentation || stories.empty())
        return;
    if (undoQueue) {
        undoQueue->Push(std::make_unique<MoveSequenceCommand>(this, stories.front().get(), sequence, before), true);
        return;
    }
    stories.front()->MoveSequence(sequence, before);
    Refresh();
}

// Searches the front story only. Null means no story, a null shot or a shot that is not in it,
// which callers use to refuse items that have left the story.
Sequence* Storyboard::FindSequenceOfShot(const StoryboardShot* shot) const
{
    Story* story = GetStory();
    if (!story || !shot)
        return nullptr;
    for (Sequence* s : story->sequences)
        if (s && s->ContainsShot(shot))
            return s;
    return nullptr;
}

StoryboardShot* Storyboard::GetEditedShot() const
{
    return shotEditor ? shotEditor->GetShot() : nullptr;
}

void Storyboard::CloseShotEditor()
{
    if (shotEditor)
        shotEditor->Edit(nullptr, nullptr, false, false);
}

void Storyboard::NameNewSequence(Story* story, Sequence* sequence)
{
    if (!sequence)
        return;
    // Takes the lowest free number: with "Sequence #1" and "Sequence #3" present the new one
    // becomes "Sequence #2". Without a story the first name is used.
    for (int n = 1;; ++n) {
        std::wstring name = NewName(renderer, kSequenceNameFormatId, L"Sequence #%d", n);
        if (!story || !story->FindSequence(name)) {
            sequence->name = std::move(name);
            return;
        }
    }
}

void Storyboard::NameNewShot(Sequence* sequence, StoryboardShot* shot)
{
    if (!shot)
        return;
    // Names are unique within one sequence only, so two sequences may each have a "Shot #1".
    for (int n = 1;; ++n) {
        std::wstring name = NewName(renderer, kShotNameFormatId, L"Shot #%d", n);
        if (!sequence || !sequence->FindShot(name)) {
            shot->name = std::move(name);
            return;
        }
    }
}

// Observers are not owned and must remove themselves before they die. Adding one twice keeps a
// single entry and still returns true.
bool Storyboard::AddObserver(StoryboardObserver* observer)
{
    if (!observer)
        return false;
    observers.insert(observer);
    return true;
}

std::size_t Storyboard::RemoveObserver(StoryboardObserver* observer)
{
    return observers.erase(observer);
}

void Storyboard::SetMode(int newMode)
{
    if (newMode == mode)
        return;
    mode = newMode;
    Refresh();
    RequestRepaint();
    if (mode == Presentation)
        CloseShotEditor();
    if (visible) {
        // A copy, so that every observer is told the same mode even if one of them changes it
        // meanwhile.
        const int m = mode;
        Notify([m](StoryboardObserver* o) { o->OnModeChanged(m); });
    }
}

// Null both when no tab was recorded for the story and when its open sequence was deleted, which
// leaves a null entry behind.
Sequence* Storyboard::GetOpenSequence() const
{
    auto it = openSequences.find(GetStory());
    return it == openSequences.end() ? nullptr : it->second;
}

StoryboardShot* Storyboard::GetSelectedShotOf(Sequence* sequence) const
{
    auto it = selectedShots.find(sequence);
    return it == selectedShots.end() ? nullptr : it->second;
}

// The key is only compared as an address and not read through. A missing key is no error, so
// callers need not check first.
void Storyboard::DestroyCached(std::map<const void*, DynamicIcon2D*>& cache, const void* key)
{
    auto it = cache.find(key);
    if (it == cache.end())
        return;
    DynamicIcon2D* icon = it->second;
    cache.erase(it);
    if (icon && renderer)
        renderer->DestroyIcon(icon);
}

// Without a rewind history the camera moves go unrecorded; the same holds for CommitRewindStep.
void Storyboard::RecordRewindStart(const CameraParameters& camera)
{
    if (rewindHistory)
        rewindHistory->Record(camera);
}

void Storyboard::CommitRewindStep(const CameraParameters& camera)
{
    if (rewindHistory)
        rewindHistory->CommitCamera(camera);
}

} // namespace Navora
