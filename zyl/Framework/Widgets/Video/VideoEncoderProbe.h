#pragma once

// How the exporter finds its encoders and opens one for a recording.
// Private to the library (the tests reach it through the exporter).

#include <vector>

#include "LibavCall.h"
#include "Widgets/Video/VideoExporter.h"

namespace zyl::video {

// The test bench of the encoder list: the two containers and the size and
// frame rate every candidate must open at (320 x 240 at 25 frames per
// second). It exists only while an exporter is constructed.
struct ProbeGraph {
    ProbeGraph();
    const AVOutputFormat* avi = nullptr;
    const AVOutputFormat* asf = nullptr;
    int width = 320;
    int height = 240;
    FrameClock::Rate rate{25, 1};
    const AVOutputFormat* container(const std::string& name) const;
};

// A compressor tried for AVI files: libavcodec's encoder, the name users
// know it by, and whether it keeps every pixel.
struct Candidate {
    const char* codecName;
    const wchar_t* title;
    bool lossless;
};
// The compressors tried, in the order they are offered.
const std::vector<Candidate>& CandidateEncoders();

// Appends the offered encoders: uncompressed video, Windows Media Video,
// then each candidate that passes addIfUsable.
void collectEncoders(const ProbeGraph& probe, std::vector<VideoExporter::Encoder>& list);
// Appends a copy of the encoder when its container takes its codec, it has
// an input pixel format libswscale can make and it opens at the probe's size.
bool addIfUsable(const ProbeGraph& probe, const VideoExporter::Encoder& encoder,
                 std::vector<VideoExporter::Encoder>& list);

// Opens the encoder of details (rawvideo BGRA without one) for width x
// height into context; a negative libav code on failure (logged), or
// AVERROR(EINVAL) when the details refuse the settings. threads: the
// encoder's threads (0: as many as libavcodec sees fit; the probe uses 1).
int OpenEncoder(VideoExporter::Encoder::EncoderDetails& details, const AVOutputFormat* container, int width, int height,
                const FrameClock::Rate& rate, CodecContextPtr& context, int threads = 1);

} // namespace zyl::video
