/*
 * Supplies the codec, bit rate and key frame spacing of Windows Media recordings. The codec table
 * is checked once against libavcodec, and the resulting flags steer the constructor, setCodec and
 * the settings dialog. doPropertyPage copies the current values into the dialog and, once
 * accepted, back into this object and into statics from which later objects start.
 */
#include "Widgets/Video/WMVDetails.h"

#include <algorithm>
#include <iterator>
#include <mutex>
#include <string>

#include "LibavCall.h"
#include "Widgets/Video/VideoDialogRunner.h"
#include "Widgets/Video/WMVPropertiesDialog.h"

extern "C" {
#include <libavutil/pixfmt.h>
}

namespace zyl {

namespace {

// The index in this table is the codec id, and its order is the order in which FirstAvailableCodec
// searches.
const WMVDetails::CodecEntry kCodecs[] = {
    {L"Windows Media Video 9", "WMV3", AV_CODEC_ID_WMV3},
    {L"Windows Media Video 9 Advanced Profile", "WVC1", AV_CODEC_ID_VC1},
    {L"Windows Media Video 8", "WMV2", AV_CODEC_ID_WMV2},
};
bool s_available[std::size(kCodecs)] = {};
std::once_flag s_enumerated;

// The settings accepted last in the dialog; -1: none yet.
int64_t s_acceptedCodec = -1;
int32_t s_acceptedBitRate = WMVDetails::kDefaultBitRate;

// The name of the encoder of a codec, or empty.
std::string EncoderName(unsigned id)
{
    const AVCodec* encoder = avcodec_find_encoder(AVCodecID(WMVDetails::Codec(id).codecId));
    return encoder ? encoder->name : std::string();
}

} // namespace

unsigned WMVDetails::CodecCount()
{
    return unsigned(std::size(kCodecs));
}

const WMVDetails::CodecEntry& WMVDetails::Codec(unsigned id)
{
    // An id past the end is clamped to the last entry: 7 answers entry 2.
    return kCodecs[std::min<unsigned>(id, CodecCount() - 1)];
}

bool WMVDetails::IsCodecAvailable(unsigned id)
{
    enumerateWmvCodecs();
    return id < CodecCount() && s_available[id];
}

void WMVDetails::enumerateWmvCodecs()
{
    std::call_once(s_enumerated, [] {
        for (unsigned id = 0; id < CodecCount(); ++id)
            s_available[id] = avcodec_find_encoder(AVCodecID(kCodecs[id].codecId)) != nullptr;
    });
}

unsigned WMVDetails::FirstAvailableCodec()
{
    for (unsigned id = 0; id < CodecCount(); ++id)
        if (IsCodecAvailable(id))
            return id;
    // Reached when no codec is available, so the caller still gets an id that lies within the
    // table.
    return CodecCount() - 1;
}

void WMVDetails::ForgetAcceptedSettings()
{
    s_acceptedCodec = -1;
    s_acceptedBitRate = kDefaultBitRate;
}

WMVDetails::WMVDetails() : EncoderDetails("wmv2", "asf")
{
    setSizeAlignment(4);
    pixelFormat = AV_PIX_FMT_YUV420P;
    enumerateWmvCodecs();
    codec = FirstAvailableCodec();
    // A remembered codec counts only if setCodec takes it. If no codec is available, both calls
    // fail and the encoder name stays the one given to the base.
    if (s_acceptedCodec < 0 || !setCodec(unsigned(s_acceptedCodec)))
        setCodec(codec);
    bitRate = s_acceptedBitRate;
}

bool WMVDetails::setCodec(unsigned id)
{
    if (!IsCodecAvailable(id))
        return false;
    const std::string name = EncoderName(id);
    if (name != codecName) {
        codecName = name;
        // The kept encoder belongs to the old name; clearing it makes getDSInstance look up the
        // new one.
        instance = nullptr;
    }
    codec = id;
    return true;
}

// A bit rate of zero or less refuses the recording. The key frame distance is cut down to whole
// frames: at 30000/1001 frames per second, 5000 * 30000 / (1000 * 1001) gives 149. It is at least
// 1, which matters below 0.2 frames per second.
bool WMVDetails::configure(AVCodecContext* context, int width, int height, const FrameClock::Rate& rate)
{
    if (!EncoderDetails::configure(context, width, height, rate) || bitRate <= 0)
        return false;
    context->bit_rate = bitRate;
    // The frames within 5 s, whole frames of the exact rate.
    context->gop_size =
        int(std::max<int64_t>(1, int64_t(kMaxKeyFrameSpacingMs) * rate.num / (1000 * int64_t(rate.den))));
    return true;
}

void WMVDetails::doPropertyPage(QWidget* parent)
{
    WMVPropertiesDialog dialog(parent);
    for (unsigned id = 0; id < CodecCount(); ++id)
        dialog.addEncoder(QString::fromWCharArray(Codec(id).name), id, IsCodecAvailable(id));
    dialog.setBitRate(bitRate);
    dialog.setSelectedEncoder(codec);
    if (VideoDialogRunner::Exec(dialog) != QDialog::Accepted)
        return;
    // A refused codec leaves the bit rate and the remembered settings as they were.
    if (!setCodec(dialog.getSelectedEncoder()))
        return;
    bitRate = dialog.getBitRate();
    s_acceptedCodec = codec;
    s_acceptedBitRate = bitRate;
}

} // namespace zyl
