// Playback, camera jumps, walk recording and the per-frame Draw of the
// storyboard: live playback advances shots only here, when the camera
// operations report that the previous move has ended; a recording places
// the playback at each frame's time instead (SeekPlayback).
#include "Storyboard.h"

#include "CameraOperations.h"
#include "CameraPath.h"
#include "Sequence.h"
#include "Shot.h"
#include "ShotEditor.h"
#include "ShotParameters.h"
#include "Story.h"
#include "StoryboardObserver.h"
#include "StoryboardShot.h"
#include "WalkRecorder.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace Navora {

namespace {
// The camera of a target button glides there in this time.
constexpr double kGoToDuration = 0.25;
// Just short of fully orthographic, so the projection change animates.
constexpr double kNearlyPerspectiveBlend = 0.9999998807907104;
} // namespace

void Storyboard::ResetPauseState()
{
    pausedState = PausedState();
}

// This reads previewing, which BeginPlayback clears, so it has to run before that call. The editor
// then stays disabled, through a pause as well, until StopPlayback enables it.
void Storyboard::LeavePreviewForPlayback()
{
    if (previewing && shotEditor)
        shotEditor->SetPlaybackLayout(false);
    if (shotEditor)
        shotEditor->SetDisabled(true);
}

// A story plays with both pointers set, a sequence with a null story, a single shot with both
// null. NextShot and FindPlaybackPlace tell the three cases apart by these pointers alone.
bool Storyboard::BeginPlayback(Story* story, Sequence* sequence, StoryboardShot* first)
{
    playing = true;
    playedStory = story;
    playedSequence = sequence;
    storyPosition = 0;
    shotPosition = 0;
    paused = previewing = false;
    ResetPauseState();
    currentShot = first;
    return StartShot(currentShot);
}

bool Storyboard::StartShot(StoryboardShot* shot)
{
    if (!cameraOperations || !shot)
        return false;
    // The camera is copied before the shot's own one is applied, because the rewind step has to
    // begin at the view from before the shot. The step is opened only once the shot really plays;
    // Draw commits it later.
    const CameraParameters before = cameraOperations->GetCurrentCamera();
    cameraOperations->ApplyCameraParameters(shot->camera);
    if (!shot->Play(cameraOperations))
        return false;
    RecordRewindStart(before);
    rewindStepOpen = true;
    return true;
}

bool Storyboard::PlayStory(Story* story)
{
    if (!cameraOperations || !story || story->IsEmpty() || !story->GetFirstSequence() ||
        story->GetFirstSequence()->IsEmpty())
        return false;
    LeavePreviewForPlayback();
    // Observers hear of the story before BeginPlayback changes anything, so a callback still finds
    // the previous values of playing and currentShot.
    Notify([story](StoryboardObserver* o) { o->OnPlayStory(story); });
    return BeginPlayback(story, story->GetFirstSequence(), story->GetFirstSequence()->GetFirstShot());
}

bool Storyboard::PlayFirstStory()
{
    return PlayStory(GetStory());
}

bool Storyboard::PlaySequence(Sequence* sequence)
{
    if (!cameraOperations || !sequence || sequence->IsEmpty())
        return false;
    LeavePreviewForPlayback();
    Notify([sequence](StoryboardObserver* o) { o->OnPlaySequence(sequence); });
    return BeginPlayback(nullptr, sequence, sequence->GetFirstShot());
}

bool Storyboard::PlayShot(StoryboardShot* shot)
{
    if (!cameraOperations || !shot)
        return false;
    LeavePreviewForPlayback();
    Notify([shot](StoryboardObserver* o) { o->OnPlayShot(shot); });
    return BeginPlayback(nullptr, nullptr, shot);
}

bool Storyboard::PreviewShot(StoryboardShot* shot, bool loopPreview)
{
    if (!cameraOperations || !shot)
        return false;
    // A preview sets its state here without BeginPlayback or StartShot, so it opens no rewind
    // step; StopPlayback puts the earlier camera back instead.
    playing = true;
    previewing = true;
    currentShot = shot;
    previewLoop = loopPreview;
    playedStory = nullptr;
    playedSequence = nullptr;
    storyPosition = shotPosition = 0;
    paused = false;
    ResetPauseState();
    Notify([shot, loopPreview](StoryboardObserver* o) { o->OnPreviewShot(shot, loopPreview); });
    if (shotEditor)
        shotEditor->SetPlaybackLayout(true);
    // The view must be saved before the shot's camera is applied, or StopPlayback would return to
    // the start of the preview.
    cameraOperations->QueryCameraParameters(cameraBeforePreview);
    cameraOperations->ApplyCameraParameters(shot->camera);
    return shot->Play(cameraOperations);
}

bool Storyboard::PausePlayback()
{
    if (!cameraOperations || !playing || paused)
        return false;
    // A preview has no paused state: pausing it ends it and restores the camera.
    if (previewing)
        return StopPlayback();
    Shot* move = cameraOperations->GetCurrentShot();
    paused = true;
    // Place and elapsed time are taken before EndShot and the resets below. After those,
    // pausedState is the only record of what was playing, and HandleItemClick compares against it.
    pausedState.story = playedStory;
    pausedState.storyPosition = storyPosition;
    pausedState.sequence = playedSequence;
    pausedState.shotPosition = shotPosition;
    pausedState.shot = currentShot;
    pausedState.elapsedTime = move ? move->GetElapsedTime() : 0.0;
    Notify([](StoryboardObserver* o) { o->OnPlaybackStopped(true); });
    if (move)
        cameraOperations->EndShot();
    playing = false;
    playedStory = nullptr;
    playedSequence = nullptr;
    storyPosition = shotPosition = 0;
    currentShot = nullptr;
    return true;
}

bool Storyboard::ResumePlayback()
{
    if (!cameraOperations || playing || !paused)
        return false;
    playing = true;
    paused = false;
    playedStory = pausedState.story;
    storyPosition = pausedState.storyPosition;
    playedSequence = pausedState.sequence;
    shotPosition = pausedState.shotPosition;
    currentShot = pausedState.shot;
    const double elapsed = pausedState.elapsedTime;
    ResetPauseState();
    Notify([](StoryboardObserver* o) { o->OnPlaybackResumed(); });
    StoryboardShot* shot = currentShot;
    // If no shot was saved, the one at the saved position of the sequence is used, or the
    // sequence's first shot when that position holds none.
    if (!shot && playedSequence) {
        shot = playedSequence->GetShot(shotPosition);
        if (!shot)
            shot = playedSequence->GetFirstShot();
        currentShot = shot;
    }
    // StartShot begins at the shot's first camera, and StepShot makes up the time already played:
    // a shot paused after 2.5 seconds starts anew and is moved on by 2.5. The method returns true
    // even if no shot could be started.
    if (shot && StartShot(shot) && elapsed > 0.0)
        cameraOperations->StepShot(elapsed);
    return true;
}

bool Storyboard::StopPlayback()
{
    // PausePlayback has already ended the move and cleared the played pointers, so leaving a pause
    // only drops the saved place and enables the editor. The method returns false when there was
    // nothing to stop, which OnKeyDown passes on for Escape.
    if (paused) {
        if (shotEditor)
            shotEditor->SetDisabled(false);
        ResetPauseState();
        paused = false;
        Notify([](StoryboardObserver* o) { o->OnPlaybackStopped(false); });
        return true;
    }
    if (!cameraOperations || !playing)
        return false;
    if (cameraOperations->GetCurrentShot())
        cameraOperations->EndShot();
    playing = false;
    playedStory = nullptr;
    playedSequence = nullptr;
    storyPosition = shotPosition = 0;
    currentShot = nullptr;
    if (shotEditor)
        shotEditor->SetDisabled(false);
    Notify([](StoryboardObserver* o) { o->OnPlaybackStopped(false); });
    // previewing is still set while observers hear of the stop. It is cleared only now, and the
    // camera saved by PreviewShot returns.
    if (previewing) {
        previewing = false;
        cameraOperations->ApplyCameraParameters(cameraBeforePreview);
        RequestRepaint();
        if (shotEditor)
            shotEditor->SetPlaybackLayout(false);
    }
    return true;
}

bool Storyboard::SequenceFinishedAfterCurrent() const
{
    // A camera path ends at its last key frame: without a wait there, its
    // shot has nothing left to play.
    const Sequence* s = playedSequence;
    if (!s || s->type != Sequence::CameraPathType || s->GetShotCount() < 2)
        return false;
    const std::size_t n = s->GetShotCount();
    // With four key frames and no wait at the last, index 2 is the last shot that plays. The
    // result is true there, so NextShot does not go on to index 3.
    return currentShot == s->GetShot(n - 2) && s->GetShot(n - 1) && s->GetShot(n - 1)->waitingTime == 0.0;
}

// Finds what follows currentShot: the next shot of the sequence, then the next sequence with
// shots, then the start again if looping. With advance set, the positions and playedSequence move
// along, but currentShot is left to the caller. Without it nothing changes, which lets Draw look
// ahead for a fade.
StoryboardShot* Storyboard::NextShot(bool loopOn, bool advance)
{
    if (playedSequence) {
        const bool finished = SequenceFinishedAfterCurrent();
        if (!finished) {
            std::size_t index = playedSequence->IndexOfShot(currentShot);
            if (index != Sequence::npos && index + 1 < playedSequence->GetShotCount()) {
                if (advance)
                    shotPosition = index + 1;
                return playedSequence->GetShot(index + 1);
            }
        }
        if (playedStory) {
            // If the sequence is not found in the story, the search starts at the end and finds
            // nothing; with looping on, playback then continues at the first sequence that has
            // shots.
            const std::size_t position = playedStory->IndexOfSequence(playedSequence);
            // The next sequence that has a shot to play.
            for (std::size_t i = position == Story::npos ? playedStory->GetSequenceCount() : position + 1;
                 i < playedStory->GetSequenceCount(); ++i) {
                Sequence* next = playedStory->GetSequence(i);
                if (next && !next->IsEmpty()) {
                    if (advance) {
                        storyPosition = i;
                        playedSequence = next;
                        shotPosition = 0;
                    }
                    return next->GetFirstShot();
                }
            }
            if (loopOn) {
                for (std::size_t i = 0; i < playedStory->GetSequenceCount(); ++i) {
                    Sequence* first = playedStory->GetSequence(i);
                    if (first && !first->IsEmpty()) {
                        if (advance) {
                            storyPosition = i;
                            playedSequence = first;
                            shotPosition = 0;
                        }
                        return first->GetFirstShot();
                    }
                }
            }
            return nullptr;
        }
        if (loopOn) {
            if (advance)
                shotPosition = 0;
            return playedSequence->GetFirstShot();
        }
        return nullptr;
    }
    // A shot played on its own can only be followed by itself. A preview goes by previewLoop and
    // ignores the strip's loop setting.
    if ((previewing && previewLoop) || (!previewing && loopOn))
        return currentShot;
    return nullptr;
}

// The time counts from the start of the whole playback, waits included. Only a true result makes
// place valid, as it may be partly filled on false. Looping is not considered: a time past the end
// gives false.
bool Storyboard::FindPlaybackPlace(double seconds, PlaybackPlace& place) const
{
    // The sequences in the order the playback takes them: the story's from
    // its first (a story always plays from there), else the one sequence.
    std::vector<std::pair<Sequence*, std::size_t>> order;
    if (playedStory) {
        // Empty sequences are left out, so a position in this list can differ from the one in the
        // story. The story's own index is carried along for storyPosition.
        for (std::size_t i = 0; i < playedStory->GetSequenceCount(); ++i)
            if (Sequence* s = playedStory->GetSequence(i); s && !s->IsEmpty())
                order.emplace_back(s, i);
    } else if (playedSequence) {
        order.emplace_back(playedSequence, storyPosition);
    } else if (currentShot) {
        // One shot played on its own.
        if (seconds >= currentShot->duration + currentShot->waitingTime)
            return false;
        place.shot = currentShot;
        // With a duration of 4 and a wait of 1, second 4.5 gives shot time 4; from second 5 on
        // there is no place.
        place.shotTime = std::min(seconds, currentShot->duration);
        return true;
    }
    double left = seconds;
    for (const auto& [sequence, storyIndex] : order) {
        place.sequence = sequence;
        place.storyIndex = storyIndex;
        if (sequence->type == Sequence::CameraPathType) {
            const CameraPath* path = sequence->path.get();
            if (!path)
                continue;
            const double duration = path->GetDuration();
            if (left >= duration) {
                left -= duration;
                continue;
            }
            // The key whose part of the path holds the moment; a last key
            // without a wait plays no shot of its own.
            std::size_t played = std::min(sequence->GetShotCount(), path->GetKeyCount());
            const StoryboardShot* last = played > 0 ? sequence->GetShot(played - 1) : nullptr;
            if (played >= 2 && last && last->waitingTime == 0.0)
                --played;
            std::size_t key = 0;
            // Take three keys starting at 0, 2 and 5, no wait at the last, and 3 seconds left.
            // played is then 2, the walk stops at key 1, and the shot time is 3 - 2 = 1.
            while (key + 1 < played && path->GetKeyStartTime(static_cast<int>(key + 1)) <= left)
                ++key;
            place.shotIndex = key;
            place.shot = sequence->GetShot(key);
            place.shotTime = left - path->GetKeyStartTime(static_cast<int>(key));
            return place.shot != nullptr;
        }
        for (std::size_t i = 0; i < sequence->GetShotCount(); ++i) {
            StoryboardShot* shot = sequence->GetShot(i);
            if (!shot)
                continue;
            const double span = shot->duration + shot->waitingTime;
            // Take shots of 3 + 1 and 2 + 0 seconds. At 4.5 the first uses up 4 and the second is
            // met at 0.5; at 3.5 the first still counts, held at its time 3.
            if (left < span) {
                place.shotIndex = i;
                place.shot = shot;
                // A wait after the move holds its last camera.
                place.shotTime = std::min(left, shot->duration);
                return true;
            }
            left -= span;
        }
    }
    return false;
}

bool Storyboard::SeekPlayback(double seconds)
{
    // Written as a negated comparison, the time test refuses NaN along with negative values.
    if (!cameraOperations || !playing || previewing || !(seconds >= 0.0))
        return false;
    PlaybackPlace place;
    if (!FindPlaybackPlace(seconds, place))
        return false;
    // If the wanted shot is already running, only its time is set. Otherwise the camera is applied
    // before Play, as in StartShot, but without recording a rewind step.
    if (place.shot != currentShot || !cameraOperations->IsShotRunning()) {
        // The cut to the shot, as the playback makes it when a shot ends.
        if (place.sequence) {
            playedSequence = place.sequence;
            storyPosition = place.storyIndex;
            shotPosition = place.shotIndex;
        }
        currentShot = place.shot;
        cameraOperations->ApplyCameraParameters(place.shot->camera);
        if (!place.shot->Play(cameraOperations))
            return false;
    }
    return cameraOperations->SeekShot(place.shotTime);
}

bool Storyboard::GoToShotCamera(StoryboardShot* shot)
{
    if (playing || paused || !cameraOperations || !shot)
        return false;
    StopPlayback();
    CancelRecording();
    Notify([shot](StoryboardObserver* o) { o->OnGoToShot(shot); });
    currentShot = nullptr;
    const CameraParameters before = cameraOperations->GetCurrentCamera();
    TransitionShotParameters p;
    p.destination = shot->camera;
    p.easeFraction = 1.0;
    p.duration = kGoToDuration;
    if (!cameraOperations->RunTransitionShot(p))
        return false;
    RecordRewindStart(before);
    // playing stays false during the glide, so Draw commits the rewind step as soon as the
    // transition has run out.
    rewindStepOpen = true;
    return true;
}

bool Storyboard::GoToSequenceCamera(Sequence* sequence)
{
    return GoToShotCamera(sequence ? sequence->GetFirstShot() : nullptr);
}

bool Storyboard::RecordSequence(Sequence* sequence)
{
    if (playing || paused || !cameraOperations || !sequence)
        return false;
    StopPlayback();
    CancelRecording();
    // Nothing is recorded here. The request is only announced, and true means that it got as far
    // as the observers.
    Notify([sequence](StoryboardObserver* o) { o->OnRecordSequence(sequence); });
    return true;
}

bool Storyboard::CanStartRecording() const
{
    if (mode == Presentation || !cameraOperations || !renderer || walkRecorder)
        return false;
    const CameraParameters& camera = cameraOperations->GetCurrentCamera();
    if (camera.projection != 0 && !cameraOperations->GetApplicationParameters()->allowParallelNavigation)
        return false;
    return true;
}

bool Storyboard::StartRecording()
{
    if (mode == Presentation || walkRecorder || !cameraOperations || !renderer)
        return false;
    const CameraParameters& current = cameraOperations->GetCurrentCamera();
    if (current.projection != 0 || current.autoProjection) {
        const ApplicationParameters* settings = cameraOperations->GetApplicationParameters();
        if (!settings->allowParallelNavigation)
            return false;
        CameraParameters perspective = current;
        perspective.projection = 0;
        perspective.autoProjection = false;
        if (settings->animateProjectionChange)
            perspective.orthoBlend = kNearlyPerspectiveBlend;
        cameraOperations->ApplyCameraParameters(perspective);
    }
    auto recorder = std::make_unique<WalkRecorder>();
    recorder->cameraOperations = cameraOperations;
    recorder->renderer = renderer;
    recorder->storyboard = this;
    recorder->viewWidth = viewWidth;
    recorder->viewHeight = viewHeight;
    recorder->hudLabel = walkLabel;
    // Updates reach the recorder only through the operation observers.
    recorder->Attach();
    // The recorder is filled in and attached before it becomes the member. From here on Draw and
    // the pointer and key handlers hand over to it.
    walkRecorder = std::move(recorder);
    RequestRepaint();
    if (shotEditor)
        shotEditor->SetRecording(true);
    Notify([](StoryboardObserver* o) { o->OnRecordingStarted(); });
    return true;
}

bool Storyboard::CancelRecording()
{
    if (!walkRecorder)
        return false;
    walkRecorder.reset();
    RequestRepaint();
    if (shotEditor)
        shotEditor->SetRecording(false);
    Notify([](StoryboardObserver* o) { o->OnRecordingCancelled(); });
    return true;
}

void Storyboard::FinishRecording(WalkRecorder* recorder)
{
    if (!recorder || recorder != walkRecorder.get())
        return;
    // Emptying the member first means the recording already counts as over when the editor is
    // told, while the local pointer keeps the recorder alive for TakeRecordedWalk. It is destroyed
    // before this method returns, so the caller must not use its pointer afterwards.
    std::unique_ptr<WalkRecorder> finished = std::move(walkRecorder);
    RequestRepaint();
    if (shotEditor) {
        shotEditor->SetRecording(false);
        shotEditor->TakeRecordedWalk(finished.get());
    }
    finished.reset();
    Notify([](StoryboardObserver* o) { o->OnRecordingFinished(); });
}

// Besides drawing, this drives live playback: it starts the next shot once a move has ended, works
// out the fade and closes the rewind step. Without further calls, playback would stay at the end
// of the current shot.
void Storyboard::Draw(bool drawStrip)
{
    if (!cameraOperations || !renderer)
        return;
    if (walkRecorder) {
        walkRecorder->Draw();
        overStrip = false;
        return;
    }
    float halfTime = 0.0f;
    float level = 0.0f;
    if (currentShot)
        currentShot->GetTransitionFade(halfTime, level);
    double alpha = 0.0;

    if (!cameraOperations->IsShotRunning() && playing) {
        StoryboardShot* next = NextShot(loop, true);
        if (next) {
            currentShot = next;
            cameraOperations->ApplyCameraParameters(next->camera);
            next->Play(cameraOperations);
            next->GetTransitionFade(halfTime, level);
            if (halfTime > 0.0f)
                alpha = 1.0;
        } else {
            StopPlayback();
        }
    } else if (playing) {
        Shot* move = cameraOperations->GetCurrentShot();
        const double e = move ? move->GetElapsedTime() : 0.0;
        if (e < halfTime) {
            // With halfTime 2 and 0.5 seconds played, alpha is 1 - 0.25 = 0.75. A halfTime of 0
            // does not lead here, so the division is defined.
            alpha = 1.0 - e / halfTime;
        } else if (move && move->GetProgress() > 0.0) {
            const double p = move->GetProgress();
            // Elapsed time over progress gives the full length: 3 seconds at progress 0.75 make 4,
            // so 1 remains, and with a nextHalf of 2 alpha becomes 0.5. The fade before a cut
            // takes its length and level from the shot that follows, not from the one ending.
            const double remaining = e / p - e;
            // What follows, without moving on; a preview with nothing after it
            // counts as followed by itself.
            Sequence* savedSequence = playedSequence;
            StoryboardShot* following = NextShot(loop, false);
            playedSequence = savedSequence;
            if (!following && previewing)
                following = currentShot;
            float nextHalf = 0.0f;
            float nextLevel = 0.0f;
            if (following)
                following->GetTransitionFade(nextHalf, nextLevel);
            if (remaining >= 0.0 && remaining < nextHalf) {
                alpha = 1.0 - remaining / nextHalf;
                level = nextLevel;
            }
        }
    }

    // playing stays true from shot to shot, so one step covers a whole run, such as a story, and
    // is committed when that run ends or is paused. Clearing the flag keeps the next frame from
    // committing again.
    if (rewindStepOpen && !playing && !cameraOperations->IsShotRunning()) {
        CameraParameters camera;
        cameraOperations->QueryCameraParameters(camera);
        CommitRewindStep(camera);
        rewindStepOpen = false;
    }

    if (mode == Presentation)
        renderer->SetCursor(playing ? CursorBlank : CursorArrow);
    else if (overStrip)
        renderer->SetCursor(CursorArrow);
    if ((!visible && alpha <= 0.0) || (mode == Presentation && playing))
        return;
    if (visible && drawStrip)
        Update();
    const double w = viewWidth;
    const double h = viewHeight;
    const Box2 view(Vector2(w / 2.0, h / 2.0), Vector2(w / 2.0, h / 2.0));
    if (!renderer->BeginRender(view, cameraOperations->GetCurrentCamera(), Renderer::Overlay))
        return;
    // The quad covers the entire view and is drawn even when the strip is hidden. It comes before
    // DrawStrip, so the controls are drawn after the fade.
    if (alpha > 0.0) {
        float quad[12];
        view.ToQuad(quad, 0.0f);
        Renderer::MaterialParams material;
        material.red = material.green = material.blue = level;
        material.opacity = static_cast<float>(alpha);
        material.texture = kTextureNone;
        material.drawMode = Renderer::Icon;
        renderer->RenderGeometry(4, quad, nullptr, &material);
    }
    if (visible && drawStrip)
        DrawStrip();
    renderer->EndRender();
}

} // namespace Navora
