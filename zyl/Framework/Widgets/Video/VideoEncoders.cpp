/*
 * Builds the list of encoders on offer and opens codec contexts for the probe and for recordings.
 * collectEncoders creates each entry with its details, and addIfUsable looks up the codec, settles
 * the input pixel format and opens it once as a trial. OpenEncoder does the opening in both cases,
 * taking the codec from getDSInstance and the picture settings from configure. The details carry
 * state between these steps: configure refuses to work until a pixel format has been stored in
 * them.
 */
#include "VideoEncoderProbe.h"

extern "C" {
#include <libavutil/pixdesc.h>
}

#include "Widgets/Video/CompressorDetails.h"
#include "Widgets/Video/WMVDetails.h"

namespace zyl {

using Details = VideoExporter::Encoder::EncoderDetails;

// --- Encoder

VideoExporter::Encoder::Encoder(const std::wstring& name, const std::wstring& defaultExtension,
                                std::shared_ptr<EncoderDetails> details)
    : name(name)
    , defaultExtension(defaultExtension)
    , details(std::move(details))
{
}

VideoExporter::Encoder::~Encoder() = default;

// An encoder without details has no settings page, and doPropertyPage then does nothing.
bool VideoExporter::Encoder::hasPropertyPage() const
{
    return details && details->hasPropertyPage();
}

void VideoExporter::Encoder::doPropertyPage(QWidget* parent) const
{
    if (details)
        details->doPropertyPage(parent);
}

// --- EncoderDetails

Details::EncoderDetails(std::string codecName, std::string container)
    : codecName(std::move(codecName))
    , container(std::move(container))
{
    // The parameter of the same name has been moved from, so the member must be asked. Without a
    // codec there is no format list to choose from and BGRA is fixed; otherwise addIfUsable fills
    // in a format that is still negative.
    if (this->codecName.empty())
        pixelFormat = AV_PIX_FMT_BGRA;
}

Details::~EncoderDetails() = default;

// The codec found is kept for later calls, while a failed lookup is repeated and logged again. An
// empty name gives null without a log line, as it stands for uncompressed video. The codec belongs
// to libavcodec and is not freed.
const AVCodec* Details::getDSInstance()
{
    if (instance || codecName.empty())
        return instance;
    instance = avcodec_find_encoder_by_name(codecName.c_str());
    if (!instance)
        VIDEO_LOG_CONDITION(L"instance = avcodec_find_encoder_by_name(\"" << codecName.c_str() << L"\")",
                            L"instance==NULL");
    return instance;
}

bool Details::configure(AVCodecContext* context, int width, int height, const FrameClock::Rate& rate)
{
    if (!context || width <= 0 || height <= 0 || !rate.valid() || pixelFormat < 0)
        return false;
    context->width = width;
    context->height = height;
    // The time base is the inverse of the rate, so one tick is one frame: 30000/1001 frames per
    // second gives 1001/30000 of a second.
    context->time_base = AVRational{rate.den, rate.num};
    context->framerate = AVRational{rate.num, rate.den};
    context->pix_fmt = AVPixelFormat(pixelFormat);
    context->sample_aspect_ratio = AVRational{1, 1};
    return true;
}

bool Details::hasPropertyPage()
{
    // libavcodec's encoders have no settings dialogs of their own.
    if (propertyPageState == -1)
        propertyPageState = 0;
    // The state -1 means not yet asked and has become 0 by now; only a state of 1 answers true.
    return propertyPageState == 1;
}

void Details::doPropertyPage(QWidget*) {}

// A fixed alignment switches off the search through alignments in RecordingGraph::connectEncoder,
// which then rounds down to this one and takes values below 1 as 1.
void Details::setSizeAlignment(int alignment)
{
    sizeAlignment = alignment;
    negotiateSize = false;
}

namespace video {

// A missing container is logged but not fatal: collectEncoders then offers uncompressed video
// only.
ProbeGraph::ProbeGraph()
{
    avi = av_guess_format("avi", nullptr, nullptr);
    asf = av_guess_format("asf", nullptr, nullptr);
    if (!avi)
        VIDEO_LOG_CONDITION(L"avi = av_guess_format(\"avi\", NULL, NULL)", L"avi==NULL");
    if (!asf)
        VIDEO_LOG_CONDITION(L"asf = av_guess_format(\"asf\", NULL, NULL)", L"asf==NULL");
}

// Null for any other name as well as for a container that was not found; addIfUsable refuses both.
const AVOutputFormat* ProbeGraph::container(const std::string& name) const
{
    return name == "avi" ? avi : name == "asf" ? asf : nullptr;
}

const std::vector<Candidate>& CandidateEncoders()
{
    // Lossless first, then the lossy ones that AVI players know.
    static const std::vector<Candidate> candidates = {
        {"ffv1", L"FFV1 (lossless)", true},
        {"huffyuv", L"Huffyuv (lossless)", true},
        {"ffvhuff", L"Huffyuv, FFmpeg variant (lossless)", true},
        {"utvideo", L"Ut Video (lossless)", true},
        {"magicyuv", L"MagicYUV (lossless)", true},
        {"mjpeg", L"Motion JPEG", false},
        {"mpeg4", L"MPEG-4 Part 2 (Xvid and DivX compatible)", false},
        {"msmpeg4", L"Microsoft MPEG-4 V3 (DivX 3 compatible)", false},
        {"msmpeg4v2", L"Microsoft MPEG-4 V2", false},
    };
    return candidates;
}

int OpenEncoder(Details& details, const AVOutputFormat* container, int width, int height, const FrameClock::Rate& rate,
                CodecContextPtr& context, int threads)
{
    // Comes before the first codec call, so that trial openings that fail print nothing of libav's
    // own.
    QuietLibavLog();
    const AVCodec* codec =
        details.getCodecName().empty() ? avcodec_find_encoder(AV_CODEC_ID_RAWVIDEO) : details.getDSInstance();
    if (!codec) {
        VIDEO_LOG_CONDITION(L"codec = details.getDSInstance()", L"codec==NULL");
        return AVERROR_ENCODER_NOT_FOUND;
    }
    // Replaces whatever context the caller passed in; the failures below leave it null, so a
    // caller can try again with the same pointer.
    context.reset(avcodec_alloc_context3(codec));
    if (!context) {
        VIDEO_LOG_CONDITION(L"context = avcodec_alloc_context3(codec)", L"context==NULL");
        return AVERROR(ENOMEM);
    }
    if (!details.configure(context.get(), width, height, rate)) {
        VIDEO_LOG_CONDITION(L"details.configure(context, width, height, rate)", L"false");
        context.reset();
        return AVERROR(EINVAL);
    }
    context->thread_count = threads;
    // Such a container keeps the codec's setup data in its own header instead of in the stream.
    // The flag must be set before avcodec_open2, where encoders usually produce that data.
    if (container && (container->flags & AVFMT_GLOBALHEADER))
        context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    const int error = avcodec_open2(context.get(), codec, nullptr);
    if (error < 0) {
        VIDEO_LOG_AV(L"avcodec_open2(context, codec, NULL) at " << width << L" x " << height, error);
        context.reset();
    }
    return error;
}

namespace {

// The input pixel format of the encoder, among those libswscale makes, that
// loses least of 8-bit blue-green-red frames (a lossless codec that takes
// RGB stays lossless).
int InputPixelFormat(const AVCodec* codec)
{
    // A codec that lists no formats leaves nothing to choose from; -1 makes addIfUsable refuse it.
    if (!codec->pix_fmts)
        return -1;
    std::vector<AVPixelFormat> formats;
    for (const AVPixelFormat* f = codec->pix_fmts; *f != AV_PIX_FMT_NONE; ++f)
        if (sws_isSupportedOutput(*f) > 0)
            formats.push_back(*f);
    if (formats.empty())
        return -1;
    // The list must end in AV_PIX_FMT_NONE for the search below. It is added after the check for
    // an empty list, so front() is a real format.
    formats.push_back(AV_PIX_FMT_NONE);
    int loss = 0;
    // The 0 says that alpha is not in use, so a format without it is not marked down.
    const AVPixelFormat best = avcodec_find_best_pix_fmt_of_list(formats.data(), AV_PIX_FMT_BGRA, 0, &loss);
    return best != AV_PIX_FMT_NONE ? best : formats.front();
}

} // namespace

// The encoder must have details. A refusal leaves the list alone, but the codec and pixel format
// found so far stay in the details.
bool addIfUsable(const ProbeGraph& probe, const VideoExporter::Encoder& encoder,
                 std::vector<VideoExporter::Encoder>& list)
{
    Details& details = *encoder.getDetails();
    const AVCodec* codec = details.getDSInstance();
    if (!codec) {
        VIDEO_LOG_CONDITION(L"const AVCodec *codec = enc.getDetails()->getDSInstance()", L"codec==NULL");
        return false;
    }
    const AVOutputFormat* container = probe.container(details.getContainer());
    // Only 1 means that the container takes the codec; 0 is a no and a negative code means it
    // cannot tell, so both are refused.
    if (!container || avformat_query_codec(container, codec->id, FF_COMPLIANCE_NORMAL) != 1) {
        VIDEO_LOG_CONDITION(L"avformat_query_codec(container, codec->id, FF_COMPLIANCE_NORMAL)", L"!= 1");
        return false;
    }
    // A format the details already have is kept. One chosen here is what configure later gives to
    // the context.
    if (details.getPixelFormat() < 0)
        details.setPixelFormat(InputPixelFormat(codec));
    if (details.getPixelFormat() < 0) {
        VIDEO_LOG_CONDITION(L"InputPixelFormat(codec)", L"no format libswscale makes");
        return false;
    }
    // Only a trial: the opened context is freed on return.
    CodecContextPtr context;
    if (OpenEncoder(details, container, probe.width, probe.height, probe.rate, context) < 0)
        return false;
    list.push_back(encoder);
    return true;
}

// Uncompressed video goes in first and without a trial, so there is an entry even when the
// containers are missing. A candidate that fails is left out and the others keep their order.
void collectEncoders(const ProbeGraph& probe, std::vector<VideoExporter::Encoder>& list)
{
    list.emplace_back(L"uncompressed video", L"avi", std::make_shared<Details>(std::string(), "avi"));
    if (!probe.avi || !probe.asf)
        return;
    addIfUsable(probe, VideoExporter::Encoder(L"Windows Media Video", L"wmv", std::make_shared<WMVDetails>()), list);
    for (const Candidate& c : CandidateEncoders()) {
        if (!avcodec_find_encoder_by_name(c.codecName))
            continue; // not in this build of libavcodec; not logged
        addIfUsable(probe,
                    VideoExporter::Encoder(c.title, L"avi",
                                           std::make_shared<CompressorDetails>(c.codecName, c.title, c.lossless)),
                    list);
    }
}

} // namespace video
} // namespace zyl
