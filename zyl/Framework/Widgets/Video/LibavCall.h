#pragma once

// What the video export's sources share about libav*: the DEBUG line of a
// failing call (its call text and av_err2str's text), owners of the libav
// objects, and the native name of a wide path. Private to the library.

#include <memory>
#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/error.h>
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

#include "Log.h"

namespace zyl::video {

// av_err2str's text as wide characters (the macro itself needs a compound
// literal, which C++ lacks).
std::wstring AvErrorText(int error);

// The libav encoders of the recordings and the probe: libav's own log goes
// quiet once (each failing call is logged by its caller instead).
void QuietLibavLog();

struct CodecContextFree {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct FrameFree {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct PacketFree {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct SwsFree {
    void operator()(SwsContext* s) const { sws_freeContext(s); }
};
using CodecContextPtr = std::unique_ptr<AVCodecContext, CodecContextFree>;
using FramePtr = std::unique_ptr<AVFrame, FrameFree>;
using PacketPtr = std::unique_ptr<AVPacket, PacketFree>;
using SwsPtr = std::unique_ptr<SwsContext, SwsFree>;

// The file system's name of a path given as wide text: UTF-8.
std::string NativePath(const std::wstring& path);

} // namespace zyl::video

// A libav call that answered a negative code: "<call> returned <text>".
#define VIDEO_LOG_AV(callText, error) ZYL_LOG_DEBUG(callText << L" returned " << ::zyl::video::AvErrorText(error))
// A condition that failed: "<call> failed on condition <condition>".
#define VIDEO_LOG_CONDITION(callText, conditionText) \
    ZYL_LOG_DEBUG(callText << L" failed on condition " << conditionText)
