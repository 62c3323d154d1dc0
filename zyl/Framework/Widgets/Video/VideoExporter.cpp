/*
 * Runs one recording at a time by owning a RecordingGraph from a start to the stop or cancel that
 * ends it. Both starts meet in startRecording, both frame senders in pushFrame and both endings in
 * endRecording, which deletes the graph and keeps its error for getError. After a failed start a
 * stop or cancel has to come before the next start can succeed.
 */
#include "Widgets/Video/VideoExporter.h"

#include <chrono>

#include "RecordingGraph.h"
#include "VideoEncoderProbe.h"

namespace zyl {

namespace {

// The live clock: seconds on the monotonic clock (a process-wide stopwatch
// would be shared with the GUI thread).
double SteadySeconds()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

VideoExporter::VideoExporter() : clock(&SteadySeconds)
{
    const video::ProbeGraph probe;
    video::collectEncoders(probe, encoders);
}

VideoExporter::~VideoExporter()
{
    if (recording)
        stopRecording();
}

bool VideoExporter::startOfflineRecording(int width, int height, const Encoder* encoder, std::wstring filename,
                                          double framesPerSecond)
{
    return startRecording(width, height, encoder, filename, framesPerSecond, false);
}

bool VideoExporter::startLiveRecording(int width, int height, const Encoder* encoder, std::wstring filename,
                                       double framesPerSecond)
{
    return startRecording(width, height, encoder, filename, framesPerSecond, true);
}

bool VideoExporter::startRecording(int width, int height, const Encoder* encoder, const std::wstring& filename,
                                   double framesPerSecond, bool live)
{
    if (recording)
        return false;
    // Held whatever the outcome, so that getError tells why a start failed.
    recording =
        new RecordingGraph(encoder, width, height, FrameClock::RateOf(framesPerSecond), live, filename, streamWaits);
    // run is not called on a graph that did not become ready.
    return recording->ready && recording->run();
}

bool VideoExporter::sendFrame(Grafo::Devices::ATarget* target)
{
    return pushFrame(D3D10PushSource::TargetFrame(target));
}

bool VideoExporter::sendImage(const IImage& image)
{
    return pushFrame(D3D10PushSource::ImageFrame(image));
}

bool VideoExporter::pushFrame(const D3D10PushSource::FrameSource& frame)
{
    if (!recording || recording->error != ErrorNone)
        return false;
    // Offline recordings pass 0; the clock is read for live ones only, and an empty clock falls
    // back to SteadySeconds. Seconds are cut to whole milliseconds: 12.3456 s gives 12345.
    int64_t nowMs = 0;
    if (recording->isLive())
        nowMs = int64_t((clock ? clock() : SteadySeconds()) * 1000.0);
    recording->pushFrame(frame, nowMs);
    // Read again, because the push itself may have set the error.
    return recording->error == ErrorNone;
}

bool VideoExporter::stopRecording()
{
    return endRecording(true);
}

bool VideoExporter::cancelRecording()
{
    return endRecording(false);
}

bool VideoExporter::endRecording(bool keep)
{
    if (!recording)
        return false;
    const bool ok = recording->stop(keep);
    // Copied before the delete, as getError answers from this copy once recording is null.
    lastRecordingError = recording->error;
    delete recording;
    recording = nullptr;
    return ok && lastRecordingError == ErrorNone;
}

VideoExporter::ErrorCode VideoExporter::getError() const
{
    return recording ? recording->error : lastRecordingError;
}

} // namespace zyl
