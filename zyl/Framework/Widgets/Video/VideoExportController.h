#pragma once

#include "pvvideo_export.h"

#include "Widgets/Video/VideoExporter.h"

#include <QString>

#include <functional>
#include <memory>
#include <string>

namespace Navora {
class Sequence;
class Storyboard;
} // namespace Navora

namespace zyl {

class GrafoGraphicsContext;
class GrafoView;

// The frame loop of one video export: plays the sequence (or the whole
// story) and renders frame k with the storyboard's camera placed at
// k x frameStep, for every frame whose time lies before the end of the
// duration, reporting the progress "Creating video..." (cancellable).
//
// The graphics context renders only on its GUI thread, so the loop runs
// there; between two frames betweenFrames runs (the controller processes
// the application's events in it, which keeps the progress window live and
// lets the user cancel). The encoding runs on the exporter's own streaming
// thread.
class PVVIDEO_EXPORT VideoExportImpl {
public:
    VideoExportImpl(Navora::Storyboard* storyboard, GrafoGraphicsContext* graphicsContext, double frameStep,
                    std::shared_ptr<VideoExporter> exporter, Navora::Sequence* sequence);

    // True when the sequence was rendered to its end (at once for a duration
    // of 0 or less), false on an exporter error or a cancel.
    bool run();
    // Frames rendered by run.
    int framesRendered() const { return frames; }

    Navora::Storyboard* storyboard;          // not owned
    GrafoGraphicsContext* graphicsContext;   // not owned
    double frameStep;                        // seconds per frame
    std::shared_ptr<VideoExporter> exporter; // kept alive while the job runs
    Navora::Sequence* sequence;              // null: the whole story
    // Runs after every frame; false ends the loop as a cancel.
    std::function<bool()> betweenFrames;

private:
    int frames = 0;
};

// Turns a storyboard sequence of a 3D view into a video file: makes the
// process's exporter on demand, asks the user (ExportVideo) or takes the
// settings of a script (ExportVideoUncompressed), switches the view's
// graphics context into video mode with the storyboard strip hidden,
// renders the frames with the progress window shown and reports the outcome
// in message boxes. The file is put in place only when the whole sequence
// was written: a cancelled or failed export leaves an earlier file of that
// name as it was. Its dialogs run through VideoDialogRunner.
//
// GUI thread only; every member is static.
class PVVIDEO_EXPORT VideoExportController {
public:
    VideoExportController() = delete;

    // The interactive export (the view's export slot): the dialog, then the
    // export. Nothing happens when the view cannot export the sequence.
    static void ExportVideo(GrafoView* view, Navora::Sequence* sequence);
    // The export of scripts: the first encoder (uncompressed video), no
    // dialog. A frame rate outside (0, 1000] or a size outside 1 to 4096 is
    // refused with a message. True when the whole sequence was written.
    static bool ExportVideoUncompressed(GrafoView* view, Navora::Sequence* sequence, int width, int height,
                                        double frameRate, const QString& fileName);
    // Releases the process's exporter.
    static void Cleanup();
    // Whether an exporter is held (between the preparation and the end of
    // an export).
    static bool HasExporter();
    // The user-facing text of an exporter error code; empty for an unknown
    // code.
    static QString DecodeVideoExporterErrorCode(int code);
    // The proposed file of a new video in folder (ending with a separator):
    // "video.<ext>", or "video (n).<ext>" after the highest number found
    // there.
    static QString ProposedFileName(const QString& folder, const QString& extension);
    // The user's documents folder with a trailing separator, made when
    // missing.
    static QString DocumentsFolder();

private:
    static bool PrepareExport(GrafoView* view, Navora::Sequence* sequence);
    static bool ExportVideoImpl(const VideoExporter::Encoder& encoder, Navora::Storyboard* storyboard,
                                GrafoGraphicsContext* graphicsContext, GrafoView* view, Navora::Sequence* sequence,
                                int width, int height, double frameRate, const std::wstring& fileName);

    static std::shared_ptr<VideoExporter> s_videoExporter;
};

} // namespace zyl
