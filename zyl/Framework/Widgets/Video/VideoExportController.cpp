/*
 * Carries a video export from its settings to a stored or discarded file. Both entry points pass
 * PrepareExport, which checks the view and fills the shared exporter pointer, and meet in
 * ExportVideoImpl. There the recording is started first, then the graphics context's video mode,
 * and VideoExportImpl::run steps the storyboard and renders. Afterwards video mode ends before the
 * recording is stopped or cancelled, and Cleanup empties the shared pointer. Events are processed
 * between frames, so the view can disappear in mid-export; QPointer guards decide what may still
 * be touched.
 */
#include "Widgets/Video/VideoExportController.h"

#include "GrafoView.h"
#include "Utils/Async.h"
#include "Utils/CursorOverride.h"
#include "Widgets/Video/FrameClock.h"
#include "Widgets/Video/VideoDialogRunner.h"
#include "Widgets/Video/VideoExportDialog.h"

#include "GrafoGraphicsContext.h"
#include "Log.h"
#include "Progress.h"
#include "Sequence.h"
#include "ShutdownRegistry.h"
#include "Story.h"
#include "Storyboard.h"
#include "ZylApplication.h"
#include "ZylNavoraManager.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QRegularExpression>
#include <QStandardPaths>

#include <algorithm>

namespace zyl {

// Filled by PrepareExport and emptied by Cleanup. Functions that work with the exporter for longer
// take their own copy of the pointer, because Cleanup can run while they are still busy.
std::shared_ptr<VideoExporter> VideoExportController::s_videoExporter;

namespace {

// Gives the free functions here the translation context of the controller class, which has no tr
// of its own. The context string has to match the one in the translation files, or the text stays
// untranslated.
QString VideoTr(const char* text)
{
    return QCoreApplication::translate("zyl::VideoExportController", text);
}

// The outcome boxes. A run without dialogs (a script run of the program)
// must never block on one: the text goes to the log instead.
bool BoxesShown()
{
    // Without an application object the boxes are shown; the log replaces them only when an
    // application exists and has its dialogs switched off.
    ZylApplication* app = ZylApplication::Instance();
    return !app || app->IsUseDialogsEnabled();
}

// Goes through VideoDialogRunner like the export dialog does, rather than calling exec on the box
// directly.
void ShowBox(QMessageBox::Icon icon, QWidget* parent, const QString& title, const QString& text)
{
    QMessageBox box(icon, title, text, QMessageBox::Ok, parent);
    VideoDialogRunner::Exec(box);
}

// The parent may be null, as happens when the view was destroyed during the export; the box is
// then a top-level window.
void Warn(QWidget* parent, const QString& text)
{
    if (!BoxesShown()) {
        ZYL_LOG_WARN(L"Video export: " << text.toStdWString());
        return;
    }
    ShowBox(QMessageBox::Warning, parent, VideoTr("Error"), text);
}

void Inform(QWidget* parent, const QString& text)
{
    if (!BoxesShown()) {
        ZYL_LOG_INFO(L"Video export: " << text.toStdWString());
        return;
    }
    ShowBox(QMessageBox::Information, parent, VideoTr("Information"), text);
}

// The view's own animation (tools, toolbars) stays still during an export:
// the camera follows the storyboard's playback alone.
struct AnimationPause {
    // Pause and unpause are tied to the scope, so the early returns of the frame loop cannot leave
    // the view's animation paused.
    AnimationPause() { GrafoView::pauseAnimation(); }
    ~AnimationPause() { GrafoView::unpauseAnimation(); }
};

// Both limits are inclusive and are checked for script exports: 4096 pixels and 1000 frames per
// second pass, 4097 pixels do not.
constexpr int MaxVideoSize = 4096;
constexpr double MaxFrameRate = 1000.0;
// Frame times within this of the duration count as reaching it (a sum or
// product of frame steps in doubles lands a little off the exact time).
constexpr double kTimeTolerance = 1e-9;

} // namespace

// --- VideoExportImpl

VideoExportImpl::VideoExportImpl(Navora::Storyboard* storyboard, GrafoGraphicsContext* graphicsContext,
                                 double frameStep, std::shared_ptr<VideoExporter> exporter, Navora::Sequence* sequence)
    : storyboard(storyboard)
    , graphicsContext(graphicsContext)
    , frameStep(frameStep)
    , exporter(std::move(exporter))
    , sequence(sequence)
{
}

// Starts the playback, then repeats seek, render, count and checks until the end is reached or
// something stops it. It leaves the playback running; ExportVideoImpl stops it afterwards.
bool VideoExportImpl::run()
{
    // Reset here so that a second run of the same job starts again at time 0.
    frames = 0;
    double duration = 0.0;
    if (sequence) {
        duration = sequence->GetDuration();
        if (storyboard)
            storyboard->PlaySequence(sequence);
    } else if (storyboard) {
        // The length of the whole story is the sum of its sequences' durations; null entries are
        // skipped.
        if (Navora::Story* story = storyboard->GetStory())
            for (const Navora::Sequence* s : story->sequences)
                if (s)
                    duration += s->GetDuration();
        storyboard->PlayFirstStory();
    }
    Progress progress(L"Creating video...", 100, Progress::InterruptCancel);
    // Written as negated comparisons so that a NaN duration or step also ends here instead of
    // entering a loop whose end test could never become true.
    if (!(duration > 0.0) || !(frameStep > 0.0))
        return true;
    // Frame k shows the storyboard at k x frameStep, and the frames are
    // those whose time lies before the end: 1 s at 30 frames per second
    // takes 30 frames, so that the video lasts as long as the storyboard.
    const double end = duration - kTimeTolerance * std::max(1.0, duration);
    // With a duration of 1.01 s and a step of 1/30 s, 30 frames reach 1.0 s, which is still before
    // the end. Frame 31 is therefore rendered at 1.0 s, and its elapsed time of about 1.033 s ends
    // the loop.
    for (;;) {
        // The playback's camera at exactly this frame's time, whatever the
        // ticks of the frames before left behind.
        if (storyboard)
            storyboard->SeekPlayback(double(frames) * frameStep);
        if (graphicsContext)
            graphicsContext->renderNextVideoFrame();
        // Counted before the checks below, so framesRendered includes a frame after which the run
        // failed or was cancelled. The new count also gives the time at which the next frame would
        // start.
        ++frames;
        const double elapsed = double(frames) * frameStep;
        // Tested ahead of the end test, so an error already present after the last frame makes the
        // run fail instead of counting as complete.
        if (exporter && exporter->getError() != VideoExporter::ErrorNone)
            return false;
        // The last frame can reach past the duration (1.033 of 1.01 s), hence the cap at 100
        // percent. A false return from the progress ends the run, even on the last frame.
        if (!progress.updateValue(int64_t(std::min(elapsed / duration, 1.0) * 100.0)))
            return false;
        if (elapsed >= end)
            return true;
        // Not reached after the last frame, because the end test above returns first. The callback
        // may have seen the view destroyed, so a false result leaves at once without another use
        // of the storyboard or the graphics context.
        if (betweenFrames && !betweenFrames())
            return false;
        // Asked after the callback, since a cancel can arrive with the events processed there;
        // otherwise one more frame would be rendered first.
        if (progress.isInterrupted())
            return false;
    }
}

// --- VideoExportController

bool VideoExportController::HasExporter()
{
    return s_videoExporter != nullptr;
}

void VideoExportController::Cleanup()
{
    // Drops the controller's reference only. An export in progress holds its own, so the exporter
    // is destroyed when the last of them goes. Calling this with nothing held does nothing.
    s_videoExporter.reset();
}

// Several codes share one text, so the text does not identify the code. The caller has to expect
// an empty string for a value outside the list.
QString VideoExportController::DecodeVideoExporterErrorCode(int code)
{
    const char* text = nullptr;
    switch (code) {
    case VideoExporter::ErrorNone: text = "No error"; break;
    case VideoExporter::ErrorSetup:
        text = "Cannot setup video encoding. Check encoder settings or try a different encoder.";
        break;
    case VideoExporter::ErrorFileOpen:
    case VideoExporter::ErrorAccessDenied: text = "Cannot open video file for writing."; break;
    case VideoExporter::ErrorEncoderIncompatible:
        text = "Encoder is incompatible. Check encoder settings or try a different encoder.";
        break;
    case VideoExporter::ErrorOutOfGraphicsMemory: text = "Internal error: out of graphics memory."; break;
    case VideoExporter::ErrorSendTimeout:
        text = "Internal error: timeout while sending video frame to encoder. Is the disk full?";
        break;
    case VideoExporter::ErrorReceiveTimeout:
        text = "Internal error: timeout while receiving video frame for encoding";
        break;
    case VideoExporter::ErrorInternal: text = "Internal error"; break;
    case VideoExporter::ErrorStart: text = "Internal error: cannot start video encoding."; break;
    case VideoExporter::ErrorStop:
    case VideoExporter::ErrorStopTimeout: text = "Internal error during stopping video encoding."; break;
    default: return QString();
    }
    return QObject::tr(text, "VideoExporter");
}

QString VideoExportController::DocumentsFolder()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Qt returns an empty path when it cannot determine the location; the home folder stands in
    // for it.
    if (folder.isEmpty())
        folder = QDir::homePath();
    QDir().mkpath(folder);
    // ProposedFileName joins folder and name by plain concatenation, so the separator at the end
    // is required.
    return QDir::toNativeSeparators(folder) + QDir::separator();
}

// Counts up from the highest number and does not fill gaps: with "video.avi" and "video (3).avi"
// present the result is "video (4).avi". A lone "video (2).avi" leads to "video (3).avi", although
// the plain name is free.
QString VideoExportController::ProposedFileName(const QString& folder, const QString& extension)
{
    const QString plain = QStringLiteral("video.") + extension;
    const QStringList names = QDir(folder).entryList(QStringList{QStringLiteral("video*.") + extension}, QDir::Files,
                                                     QDir::Name | QDir::Reversed | QDir::IgnoreCase);
    // -1 means that no matching file was found, 0 that just the plain name is taken; a higher
    // value is the largest number seen.
    int n = -1;
    for (const QString& name : names)
        if (name.compare(plain, Qt::CaseInsensitive) == 0)
            n = 0;
    // The wildcard above also lets names such as "videoclip.avi" through; this pattern keeps the
    // numbered ones. The extension is escaped so that its characters match literally.
    const QRegularExpression numbered(QStringLiteral("^video \\((\\d+)\\)\\.") + QRegularExpression::escape(extension) +
                                          QStringLiteral("$"),
                                      QRegularExpression::CaseInsensitiveOption);
    for (const QString& name : names) {
        const QRegularExpressionMatch match = numbered.match(name);
        if (!match.hasMatch())
            continue;
        bool ok = false;
        const int number = match.captured(1).toInt(&ok, 10);
        // Digits too large for an int make toInt fail, and such a file is ignored.
        if (ok && number > n)
            n = number;
    }
    if (n < 0)
        return folder + plain;
    return folder + QStringLiteral("video (%1).").arg(n + 1) + extension;
}

// Both entry points call this before they use the exporter or the view's storyboard. A missing
// part makes it return false without a message; an empty story is the case the user hears about.
// The exporter is made last, so a refusal creates none.
bool VideoExportController::PrepareExport(GrafoView* view, Navora::Sequence* sequence)
{
    if (!view || !view->GetGC() || !view->navoraManager())
        return false;
    Navora::Storyboard* storyboard = view->navoraManager()->getStoryBoard();
    if (!storyboard)
        return false;
    Navora::Story* story = storyboard->GetStory();
    if (!story)
        return false;
    if (sequence) {
        // A sequence is accepted only if it belongs to the story this view's storyboard currently
        // shows.
        if (story->IndexOfSequence(sequence) == Navora::Story::npos)
            return false;
    } else if (story->IsEmpty()) {
        // The strip's Record button: nothing to record yet, and the user is
        // told so.
        Inform(view, VideoTr("The story has no shots to record yet. Add shots to the storyboard (the \"Create new "
                             "Shot\" tile of a sequence), then record the story."));
        return false;
    }
    // An exporter that is still held is reused, and its shutdown callback is not registered a
    // second time.
    if (s_videoExporter)
        return true;
    s_videoExporter = std::make_shared<VideoExporter>();
    ShutdownRegistry::Register(&VideoExportController::Cleanup);
    return true;
}

void VideoExportController::ExportVideo(GrafoView* view, Navora::Sequence* sequence)
{
    if (!PrepareExport(view, sequence))
        return;
    // This copy keeps the exporter alive while the dialog works on its encoder list, even if
    // Cleanup runs during the dialog's event loop.
    const std::shared_ptr<VideoExporter> exporter = s_videoExporter;
    const std::vector<VideoExporter::Encoder>& encoders = exporter->getAvailableEncoders();
    // Becomes null if the view is destroyed while the dialog runs; the settings and the graphics
    // context are reached through it from then on.
    QPointer<GrafoView> alive(view);
    bool accepted = false;
    std::size_t encoderIndex = 0;
    double frameRate = 0.0;
    int width = 0, height = 0;
    QString fileName;
    {
        VideoExportDialog dialog(encoders, view);
        // The dialog preselects the encoder remembered from the last accepted one, so the proposed
        // name takes that encoder's extension.
        const std::size_t initial = dialog.getSelectedEncoder();
        const QString extension =
            initial < encoders.size() ? QString::fromStdWString(encoders[initial].getDefaultExtension()) : QString();
        const QString folder = DocumentsFolder();
        dialog.setFileName(ProposedFileName(folder, extension));
        accepted = VideoDialogRunner::Exec(dialog) == QDialog::Accepted;
        // The choices are copied out while the dialog still exists; the enclosing block destroys
        // it before the export begins.
        if (accepted && alive && alive->GetGC()) {
            encoderIndex = dialog.getSelectedEncoder();
            frameRate = dialog.getFrameRate();
            width = dialog.isSetResolution() ? int(dialog.getVideoWidth()) : alive->GetGC()->DeviceWidth();
            height = dialog.isSetResolution() ? int(dialog.getVideoHeight()) : alive->GetGC()->DeviceHeight();
            fileName = dialog.getFileName();
        }
    }
    // PrepareExport has already made the exporter, so leaving here has to release it. The index
    // test also covers an empty encoder list, where the dialog reports index 0.
    if (!accepted || !alive || !alive->GetGC() || !alive->navoraManager() || encoderIndex >= encoders.size()) {
        Cleanup();
        return;
    }
    ExportVideoImpl(encoders[encoderIndex], alive->navoraManager()->getStoryBoard(), alive->GetGC(), alive, sequence,
                    width, height, frameRate, fileName.toStdWString());
}

bool VideoExportController::ExportVideoUncompressed(GrafoView* view, Navora::Sequence* sequence, int width, int height,
                                                    double frameRate, const QString& fileName)
{
    // Stated as a negated range so that NaN is refused as well. The settings are checked before
    // PrepareExport, so a refused call does not create an exporter.
    if (!(frameRate > 0.0 && frameRate <= MaxFrameRate)) {
        ZYL_LOG_WARN(L"Video export refused: frame rate " << frameRate << L" outside (0, 1000].");
        Warn(view, VideoTr("The frame rate %1 is not supported: it must be above 0 and at most %2 frames per second.")
                       .arg(frameRate)
                       .arg(MaxFrameRate));
        return false;
    }
    if (width < 1 || height < 1 || width > MaxVideoSize || height > MaxVideoSize) {
        ZYL_LOG_WARN(L"Video export refused: size " << width << L" x " << height << L" outside 1 to 4096.");
        Warn(view, VideoTr("The video size %1 x %2 is not supported: width and height must be 1 to %3 pixels.")
                       .arg(width)
                       .arg(height)
                       .arg(MaxVideoSize));
        return false;
    }
    if (!PrepareExport(view, sequence))
        return false;
    const std::shared_ptr<VideoExporter> exporter = s_videoExporter;
    return ExportVideoImpl(exporter->getAvailableEncoders().front(), view->navoraManager()->getStoryBoard(),
                           view->GetGC(), view, sequence, width, height, frameRate, fileName.toStdWString());
}

// Returns true only if the frames were rendered to the end and the exporter reports no error after
// finishing the file. Each path through it ends in Cleanup, so the next export begins with a new
// exporter.
bool VideoExportController::ExportVideoImpl(const VideoExporter::Encoder& encoder, Navora::Storyboard* storyboard,
                                            GrafoGraphicsContext* graphicsContext, GrafoView* view,
                                            Navora::Sequence* sequence, int width, int height, double frameRate,
                                            const std::wstring& fileName)
{
    // The exporter and the encoder it lists stay alive for the whole export,
    // whatever Cleanup runs meanwhile.
    const std::shared_ptr<VideoExporter> exporter = s_videoExporter;
    const VideoExporter::Encoder chosen = encoder;
    QPointer<GrafoView> alive(view);
    bool result = false;

    // The error text is fetched before stopRecording is called on the failed exporter. Without an
    // exporter, the setup error is reported.
    if (!exporter || !exporter->startOfflineRecording(width, height, &chosen, fileName, frameRate)) {
        Warn(view, DecodeVideoExporterErrorCode(exporter ? exporter->getError() : VideoExporter::ErrorSetup));
        if (exporter)
            exporter->stopRecording();
    } else {
        bool videoMode = graphicsContext->startVideoExport(exporter, width, height, frameRate);
        // Set when the refusal of video mode has been shown, so that the "cancelled" message does
        // not follow it for the same failure.
        bool reported = false;
        if (!videoMode) {
            Warn(view, VideoTr("Video export failed. Possible reasons are too large video dimensions or insufficient "
                               "graphics memory."));
            reported = true;
        } else {
            ZylNavoraManager* manager = view->navoraManager();
            // Remembered so that a strip that was hidden before the export stays hidden after it.
            const bool stripVisible = storyboard && storyboard->IsVisible();
            if (storyboard)
                storyboard->SetVisible(false);
            // The manager lays out for the graphics context's size while video mode is on; the
            // widget's own size is given back after the export.
            if (manager)
                manager->viewResized(graphicsContext->DeviceWidth(), graphicsContext->DeviceHeight());
            {
                // The block ends before the outcome is reported: the progress window goes first,
                // then the cursor, then the animation resumes.
                AnimationPause pause;
                BusyCursor cursor;
                std::unique_ptr<QWidget> window;
                // Without a registered creator the export runs with no window. A created one is
                // owned here and deleted at the end of the block.
                if (Async::ProgressWindowCreator create = Async::GetProgressWindowCreator())
                    window.reset(create(VideoTr("Creating video...")));
                // One step of the exact rate the file is written at.
                const FrameClock::Rate rate = FrameClock::RateOf(frameRate);
                // The rate is num/den frames per second, so one step lasts den/num seconds:
                // 30000/1001 gives 1001/30000 s, about 0.0334 s.
                VideoExportImpl job(storyboard, graphicsContext, double(rate.den) / double(rate.num), exporter,
                                    sequence);
                // Processing events can destroy the view. The loop must then end at once, because
                // the storyboard and graphics context pointers came from that view.
                job.betweenFrames = [&alive] {
                    QCoreApplication::processEvents(QEventLoop::AllEvents);
                    return !alive.isNull();
                };
                result = job.run();
            }
            // With the view gone there is nothing to restore, and its graphics context, storyboard
            // and manager are not used again.
            if (alive) {
                graphicsContext->stopVideoExport();
                if (storyboard)
                    storyboard->SetVisible(stripVisible);
                if (manager)
                    manager->viewResized(alive->width(), alive->height());
                alive->update();
            }
        }
        // Only a recording rendered to its end is put in place; a cancelled,
        // refused or failed one is thrown away, and an earlier file of that
        // name stays as it was.
        if (result)
            exporter->stopRecording();
        else
            exporter->cancelRecording();
        // Read after the recording was stopped or cancelled, so a failure while the file is being
        // finished also turns the result to false.
        const VideoExporter::ErrorCode error = exporter->getError();
        if (error != VideoExporter::ErrorNone) {
            Warn(alive, DecodeVideoExporterErrorCode(error));
            result = false;
        } else if (result) {
            Inform(alive, VideoTr("Video recording finished."));
        } else if (!reported) {
            Inform(alive, VideoTr("Video recording cancelled."));
        }
    }
    // Ends the playback that run started. This is also reached when the recording could not be
    // started.
    if (storyboard && alive)
        storyboard->StopPlayback();
    Cleanup();
    return result;
}

} // namespace zyl
