/*
 * Turns pushed pictures into an encoded video file. The constructor prepares muxer, push source,
 * encoder, buffers and file name in turn; run opens a temporary file, writes the header and starts
 * the streaming thread. pushFrame stamps a picture and hands it to the push source, whose thread
 * calls deliverSample to convert and encode it, and writePackets passes the results to the muxer.
 * stop drains the encoder and joins that thread before it writes the trailer, closes the file and
 * puts it in place. ready gates run, pushFrame and stop, while error carries the outcome from one
 * step to the next.
 */
#include "RecordingGraph.h"

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <cstdio>
#include <system_error>
#include <thread>

extern "C" {
#include <libavutil/opt.h>
}

#include "VideoEncoderProbe.h"

namespace zyl {

using namespace std::chrono;
using Exporter = VideoExporter;

namespace {

// How often stop looks whether the stream has ended.
constexpr milliseconds kEndPoll{100};

// The largest side a recording takes (libavcodec refuses far less).
constexpr int kMaxSide = 16384;

// The progress of a stop on standard output, as narrow text: a C stream
// takes one orientation for good, and wide output would silence every
// narrow write after it (test and benchmark reports among them).
void TraceProgress(const char* text)
{
    std::fputs(text, stdout);
    // Most of the texts have no line end, so a buffered stream could hold them back until the stop
    // is over.
    std::fflush(stdout);
}

// Takes libav's negative codes, not a plain errno: run wraps the file's errno in AVERROR before it
// asks.
bool IsAccessDenied(int error)
{
    return error == AVERROR(EACCES) || error == AVERROR(EPERM) || error == AVERROR(EROFS);
}

} // namespace

// Each early return leaves ready false and error at the code of the stage that failed. What was
// made up to then is freed by the destructor.
RecordingGraph::RecordingGraph(const Exporter::Encoder* encoder, int width, int height, const FrameClock::Rate& rate,
                               bool live, const std::wstring& filename, const D3D10PushSource::Waits& waits)
    : rate(rate)
    , frameDuration(FrameClock::FrameDurationOf(rate.framesPerSecond()))
    , clock(rate, live)
    , filename(filename)
    , waits(waits)
{
    error = Exporter::ErrorSetup;
    // Refused before anything is made: a frame rate outside (0, 1000]
    // gives no frame duration.
    if (!encoder || !encoder->getDetails()) {
        VIDEO_LOG_CONDITION(L"RecordingGraph(encoder)", L"encoder==NULL");
        return;
    }
    // frameDuration is in whole milliseconds: 40 at 25 frames per second, 33 at 30000/1001.
    if (!rate.valid() || frameDuration <= 0 || width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) {
        VIDEO_LOG_CONDITION(L"RecordingGraph(" << width << L" x " << height << L", " << rate.num << L"/" << rate.den
                                               << L" fps)",
                            L"rate outside (0, 1000] || width<=0 || height<=0 || side>" << kMaxSide);
        return;
    }
    details = encoder->getDetails();
    const AVOutputFormat* format = av_guess_format(details->getContainer().c_str(), nullptr, nullptr);
    // A container name libavformat does not know gives a null format. With no name to guess from
    // either, this call then fails, so the lookup has no check of its own.
    int result = avformat_alloc_output_context2(&output, format, nullptr, nullptr);
    if (result < 0 || !output) {
        VIDEO_LOG_AV(L"avformat_alloc_output_context2(&output, format, NULL, NULL)",
                     result < 0 ? result : AVERROR(EINVAL));
        return;
    }
    source = D3D10PushSource::CreateInstance(&result, frameDuration, false, waits);
    if (!source) {
        VIDEO_LOG_CONDITION(L"source = D3D10PushSource::CreateInstance(&hr, frameDuration, doNotBlock)",
                            L"source==NULL");
        return;
    }
    if (!details->getCodecName().empty() && !details->getDSInstance())
        return; // logged by getDSInstance

    // connectEncoder may shrink width and height (the constructor's own copies), so the frame
    // buffer, the scaler and the source's frame size must be set up after it.
    error = Exporter::ErrorEncoderIncompatible;
    if (!connectEncoder(encoder, width, height))
        return;

    error = Exporter::ErrorSetup;
    stream = avformat_new_stream(output, nullptr);
    if (!stream) {
        VIDEO_LOG_CONDITION(L"stream = avformat_new_stream(output, NULL)", L"stream==NULL");
        return;
    }
    result = avcodec_parameters_from_context(stream->codecpar, codec.get());
    if (result < 0) {
        VIDEO_LOG_AV(L"avcodec_parameters_from_context(stream->codecpar, codec)", result);
        return;
    }
    // Only a wish: avformat_write_header may choose another time base, which is why writePackets
    // rescales.
    stream->time_base = codec->time_base;
    stream->avg_frame_rate = codec->framerate;
    stream->r_frame_rate = codec->framerate;
    const bool uncompressed = details->getCodecName().empty();
    if (uncompressed) {
        // The samples are bottom-up bitmaps: the AVI header says so (a
        // positive height), and players turn them the right way up.
        stream->codecpar->codec_tag = 0;
        result = av_opt_set_int(output->priv_data, "flipped_raw_rgb", 1, 0);
        if (result < 0) {
            VIDEO_LOG_AV(L"av_opt_set_int(output->priv_data, \"flipped_raw_rgb\", 1, 0)", result);
            return;
        }
    }
    frame.reset(av_frame_alloc());
    packet.reset(av_packet_alloc());
    if (!frame || !packet) {
        VIDEO_LOG_CONDITION(L"av_frame_alloc(), av_packet_alloc()", L"frame==NULL || packet==NULL");
        return;
    }
    // Uncompressed video gets neither buffer nor scaler: deliverSample points the frame at the
    // sample's own memory, and knows to do so by the null scaler.
    if (!uncompressed) {
        frame->format = codec->pix_fmt;
        frame->width = width;
        frame->height = height;
        // Format, width and height must be set before this call, which works out the buffer's size
        // from them.
        result = av_frame_get_buffer(frame.get(), 0);
        if (result < 0) {
            VIDEO_LOG_AV(L"av_frame_get_buffer(frame, 0)", result);
            return;
        }
        // Both sides have the same size, so only the pixel format is converted.
        scaler.reset(sws_getContext(width, height, AV_PIX_FMT_BGRA, width, height, codec->pix_fmt, SWS_BILINEAR,
                                    nullptr, nullptr, nullptr));
        if (!scaler) {
            VIDEO_LOG_CONDITION(L"sws_getContext(width, height, AV_PIX_FMT_BGRA, width, height, codec->pix_fmt, ...)",
                                L"scaler==NULL");
            return;
        }
    }
    source->setFrameSize(width, height);
    if (!source->connect(this)) {
        VIDEO_LOG_CONDITION(L"source->connect(this)", L"false");
        return;
    }

    error = Exporter::ErrorFileOpen;
    std::error_code ec;
    const std::string native = video::NativePath(filename);
    // An embedded NUL would cut the name short in C file calls, so it is ruled out before
    // is_directory runs; ec keeps a failing query from throwing.
    if (filename.empty() || native.empty() || native.find('\0') != std::string::npos ||
        std::filesystem::is_directory(native, ec)) {
        VIDEO_LOG_CONDITION(L"file name check of \"" << filename << L"\"", L"empty, NUL or a folder");
        return;
    }
    error = Exporter::ErrorNone;
    ready = true;
}

RecordingGraph::~RecordingGraph()
{
    source.reset(); // ends and joins the streaming thread before its encoder and output go
    // Must come before avformat_free_context, which does not close pb. No trailer is written on
    // this path, and whatever temporary file remains is thrown away.
    closeOutput();
    if (output)
        avformat_free_context(output);
    file.discard();
}

// width and height go in as the wanted size and come out as the size the encoder was opened at.
// Uncompressed video keeps its size as given.
bool RecordingGraph::connectEncoder(const Exporter::Encoder* encoder, int& width, int& height)
{
    Exporter::Encoder::EncoderDetails& d = *encoder->getDetails();
    const AVOutputFormat* container = output->oformat;
    if (d.getCodecName().empty())
        return video::OpenEncoder(d, container, width, height, rate, codec, 0) >= 0;
    if (!d.getNegotiateSize()) {
        const int alignment = d.getSizeAlignment() > 0 ? d.getSizeAlignment() : 1;
        // With an alignment of 16, 330 x 250 becomes 320 x 240.
        width -= width % alignment;
        height -= height % alignment;
        return width > 0 && height > 0 && video::OpenEncoder(d, container, width, height, rate, codec, 0) >= 0;
    }
    // For an encoder that opens only at multiples of 4, 333 x 250 is tried as it is, then as 332 x
    // 250, and taken as 332 x 248. A side that rounds down to 0 skips the attempt, and the
    // caller's size changes only on success.
    for (int alignment = 1; alignment <= 64; alignment *= 2) {
        const int w = width - width % alignment, h = height - height % alignment;
        if (w > 0 && h > 0 && video::OpenEncoder(d, container, w, h, rate, codec, 0) >= 0) {
            width = w;
            height = h;
            return true;
        }
    }
    return false;
}

bool RecordingGraph::run()
{
    if (!ready)
        return false;
    clock.reset();
    error = Exporter::ErrorNone;
    auto fail = [this](ErrorCode code) {
        // Set before closeOutput, which records a failure of its own only while error is
        // ErrorNone.
        error = code;
        ready = false;
        closeOutput();
        file.discard();
        return false;
    };
    if (!file.open(video::NativePath(filename))) {
        const int e = AVERROR(file.error() ? file.error() : EIO);
        VIDEO_LOG_AV(L"file.open(\"" << filename << L"\")", e);
        return fail(IsAccessDenied(e) ? Exporter::ErrorAccessDenied : Exporter::ErrorStart);
    }
    int result = avio_open(&output->pb, file.tempPath().c_str(), AVIO_FLAG_WRITE);
    if (result < 0) {
        VIDEO_LOG_AV(L"avio_open(&output->pb, file.tempPath(), AVIO_FLAG_WRITE)", result);
        return fail(IsAccessDenied(result) ? Exporter::ErrorAccessDenied : Exporter::ErrorStart);
    }
    result = avformat_write_header(output, nullptr);
    if (result < 0) {
        VIDEO_LOG_AV(L"avformat_write_header(output, NULL)", result);
        return fail(IsAccessDenied(result) ? Exporter::ErrorAccessDenied : Exporter::ErrorStart);
    }
    // Tells stop that a trailer is due; libavformat allows one only after a header was written.
    headerWritten = true;
    // Started last, because the streaming thread may deliver a sample at once and its packets need
    // the header.
    if (!source->run()) {
        VIDEO_LOG_CONDITION(L"source->run()", L"false");
        return fail(Exporter::ErrorStart);
    }
    return true;
}

// After the first error further pictures are ignored until stop.
void RecordingGraph::pushFrame(const D3D10PushSource::FrameSource& picture, int64_t nowMs)
{
    if (!ready || error != Exporter::ErrorNone)
        return;
    int64_t stamp = 0;
    if (!clock.stamp(nowMs, stamp))
        return; // a live frame before its step
    source->pushFrame(picture, stamp);
    // The source's error number is taken over as an ErrorCode unchanged, so the two numberings
    // have to agree.
    error = ErrorCode(source->getError());
}

// Answers false without doing anything when the recording never became ready, failed in run or was
// already stopped.
bool RecordingGraph::stop(bool keep)
{
    if (!ready)
        return false;
    TraceProgress("stopping... ");
    source->endOfStream();
    bool ended = false;
    // Whole polls only: a streamEnd of 250 ms gives 2 polls, and one below 100 ms gives none and
    // counts as a timeout.
    const int polls = int(waits.streamEnd / kEndPoll);
    for (int poll = 0; poll < polls && !ended; ++poll) {
        // An error also ends the wait, since the stream may then never report that it is finished.
        ended = source->getError() != 0 || source->isFinished();
        if (!ended)
            std::this_thread::sleep_for(kEndPoll);
    }
    if (!ended) {
        error = Exporter::ErrorStopTimeout;
    } else {
        error = ErrorCode(source->getError());
        TraceProgress("message received... ");
    }
    ready = false;
    // The streaming thread is asked to end and joined, within a bound;
    // while it may still write, the file is neither finished nor kept.
    if (!source->stop(waits.streamJoin)) {
        VIDEO_LOG_CONDITION(L"source->stop(waits.streamJoin)", L"timeout");
        error = Exporter::ErrorStopTimeout;
        // The output stays open here; the destructor closes it once the source is gone.
        return false;
    }
    // From here on a failure sets ErrorStop, and only when no error came
    // before: a stop that ran out of time stays ErrorStopTimeout.
    if (headerWritten) {
        headerWritten = false;
        // Written even after an error. It also flushes packets the muxer still holds for
        // interleaving, so pb must still be open.
        const int result = av_write_trailer(output);
        if (result < 0) {
            VIDEO_LOG_AV(L"av_write_trailer(output)", result);
            if (error == Exporter::ErrorNone)
                error = Exporter::ErrorStop;
        }
    }
    // Closing comes before commit: it writes out the buffered rest, and a failure here sets error
    // and so keeps an incomplete file from replacing the target.
    closeOutput();
    if (keep && error == Exporter::ErrorNone && !file.commit()) {
        VIDEO_LOG_AV(L"file.commit()", AVERROR(file.error() ? file.error() : EIO));
        error = Exporter::ErrorStop;
    }
    file.discard();
    TraceProgress("done.\n");
    return error == Exporter::ErrorNone;
}

// avio_closep sets pb to null, so a second call, such as the destructor's after stop, does
// nothing.
void RecordingGraph::closeOutput()
{
    if (!output || !output->pb)
        return;
    const int result = avio_closep(&output->pb);
    if (result < 0) {
        VIDEO_LOG_AV(L"avio_closep(&output->pb)", result);
        if (error == Exporter::ErrorNone)
            error = Exporter::ErrorStop;
    }
}

// --- The streaming thread's side

bool RecordingGraph::deliverSample(const D3D10PushSource::Sample& sample)
{
    // Dividing start by 10000 gives milliseconds. At 30000/1001 frames per second a start of
    // 330000 is 33 ms, or 0.99 steps, which rounds to step 1; the codec's time base counts one
    // tick per step.
    AVFrame* f = frame.get();
    // The frame step of the exact rate the stamp (whole milliseconds) was
    // rounded from.
    const int64_t pts = FrameClock::FrameIndexOf(rate, sample.start / 10000);
    if (!scaler) {
        // Uncompressed: the bottom-up sample as it is (the encoder copies it).
        av_frame_unref(f);
        f->format = AV_PIX_FMT_BGRA;
        f->width = sample.width;
        f->height = sample.height;
        f->data[0] = const_cast<uint8_t*>(sample.data);
        f->linesize[0] = sample.stride;
    } else {
        // The encoder may still hold a reference to the previous picture's buffer; the frame then
        // gets a new one instead of overwriting it.
        int result = av_frame_make_writable(f);
        if (result < 0) {
            VIDEO_LOG_AV(L"av_frame_make_writable(frame)", result);
            return false;
        }
        // Read from the top row upwards in memory: the encoder gets rows
        // top first.
        const uint8_t* rows[1] = {sample.data + size_t(sample.height - 1) * size_t(sample.stride)};
        // With 240 rows of 1280 bytes, reading starts at byte 305920 and moves back 1280 bytes per
        // row.
        const int strides[1] = {-sample.stride};
        result = sws_scale(scaler.get(), rows, strides, 0, sample.height, f->data, f->linesize);
        if (result <= 0) {
            VIDEO_LOG_AV(L"sws_scale(scaler, rows, strides, 0, height, frame->data, frame->linesize)",
                         result < 0 ? result : AVERROR(EINVAL));
            return false;
        }
    }
    // Set only now, because av_frame_unref above resets the frame's fields.
    f->pts = pts;
    // A fixed quantiser is asked for with every frame.
    if (codec->flags & AV_CODEC_FLAG_QSCALE)
        f->quality = codec->global_quality;
    // The encoder does not answer EAGAIN here, since writePackets emptied it after the previous
    // frame.
    const int result = avcodec_send_frame(codec.get(), f);
    // Drops the pointer into the sample's memory, which the frame does not own.
    if (!scaler)
        av_frame_unref(f);
    if (result < 0) {
        VIDEO_LOG_AV(L"avcodec_send_frame(codec, frame)", result);
        return false;
    }
    return writePackets();
}

// A null frame puts the encoder into draining, so writePackets then fetches the packets it held
// back. AVERROR_EOF only means that draining had already begun.
bool RecordingGraph::endOfStream()
{
    const int result = avcodec_send_frame(codec.get(), nullptr);
    if (result < 0 && result != AVERROR_EOF) {
        VIDEO_LOG_AV(L"avcodec_send_frame(codec, NULL)", result);
        return false;
    }
    return writePackets();
}

// One frame may yield no packet or several, so this reads until the encoder wants more input
// (EAGAIN) or is drained (AVERROR_EOF); both count as success.
bool RecordingGraph::writePackets()
{
    for (;;) {
        int result = avcodec_receive_packet(codec.get(), packet.get());
        if (result == AVERROR(EAGAIN) || result == AVERROR_EOF)
            return true;
        if (result < 0) {
            VIDEO_LOG_AV(L"avcodec_receive_packet(codec, packet)", result);
            return false;
        }
        // A time stamp of 3 at 1/25 becomes 120 in a stream that counts in 1/1000.
        av_packet_rescale_ts(packet.get(), codec->time_base, stream->time_base);
        packet->stream_index = stream->index;
        // Takes over the packet's data and leaves the packet blank, so it can be reused without an
        // unref.
        result = av_interleaved_write_frame(output, packet.get());
        if (result < 0) {
            VIDEO_LOG_AV(L"av_interleaved_write_frame(output, packet)", result);
            return false;
        }
    }
}

} // namespace zyl
