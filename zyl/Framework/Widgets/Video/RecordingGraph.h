#pragma once

// One recording of the video exporter. Private to the library.

#include <atomic>
#include <memory>
#include <string>

#include "AtomicFile.h"
#include "LibavCall.h"
#include "Widgets/Video/D3D10PushSource.h"
#include "Widgets/Video/FrameClock.h"
#include "Widgets/Video/VideoExporter.h"

namespace zyl {

// The chain of one recording: push source -> [libswscale ->] encoder ->
// muxer -> file. Built by the constructor (error walks ErrorSetup,
// ErrorEncoderIncompatible, ErrorSetup, ErrorFileOpen, ErrorNone as it
// advances; ready once complete), started by run, ended by stop.
//
// The file is written under a temporary name in the target's folder and
// put in place of the target only when the recording ended without error;
// a failed recording leaves an earlier file as it was.
//
// Threads: the constructor, run, stop and the destructor run on the
// exporter's thread; pushFrame on the render thread; deliverSample and
// endOfStream on the push source's streaming thread, which alone touches
// the encoder and the output between run and the end of its loop.
class RecordingGraph final : public D3D10PushSource::ISampleSink {
public:
    using ErrorCode = VideoExporter::ErrorCode;

    // rate: the exact frame rate; the push source works in whole
    // milliseconds per frame (FrameClock::FrameDurationOf).
    RecordingGraph(const VideoExporter::Encoder* encoder, int width, int height, const FrameClock::Rate& rate,
                   bool live, const std::wstring& filename, const D3D10PushSource::Waits& waits);
    ~RecordingGraph();
    RecordingGraph(const RecordingGraph&) = delete;
    RecordingGraph& operator=(const RecordingGraph&) = delete;

    // Fits the size to the encoder (fixed alignment, or the first of the
    // alignments 1, 2, 4, ..., 64 the encoder opens at) and opens it.
    bool connectEncoder(const VideoExporter::Encoder* encoder, int& width, int& height);
    bool run();
    // nowMs: the wall clock of live recordings.
    void pushFrame(const D3D10PushSource::FrameSource& frame, int64_t nowMs);
    // Ends the stream and finishes the file; keep false throws the file
    // away instead of putting it in place (an earlier one stays).
    bool stop(bool keep = true);

    bool deliverSample(const D3D10PushSource::Sample& sample) override;
    bool endOfStream() override;

    ErrorCode error = VideoExporter::ErrorSetup;
    bool ready = false;
    bool isLive() const { return clock.isLive(); }

private:
    bool writePackets();
    void closeOutput();

    const FrameClock::Rate rate;
    const int frameDuration; // ms, for the push source
    FrameClock clock;
    std::wstring filename;
    const D3D10PushSource::Waits waits;
    std::unique_ptr<D3D10PushSource> source;
    std::shared_ptr<VideoExporter::Encoder::EncoderDetails> details;

    AVFormatContext* output = nullptr;
    AVStream* stream = nullptr;
    video::CodecContextPtr codec;
    video::SwsPtr scaler; // null for uncompressed video
    video::FramePtr frame;
    video::PacketPtr packet;
    AtomicFile file;
    bool headerWritten = false;
};

} // namespace zyl
