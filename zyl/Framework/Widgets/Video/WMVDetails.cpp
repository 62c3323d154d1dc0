#include "Widgets/Video/WMVDetails.h"
#include "Utils/DialogRunner.h"

#include <algorithm>
#include <mutex>

#include "LibavCall.h"
#include "Widgets/Video/WMVPropertiesDialog.h"

extern "C" {
#include <libavutil/pixfmt.h>
}

namespace zyl {

namespace {

const WMVDetails::CodecEntry kCodecs[] = {
    {L"Windows Media Video 9", "WMV3", AV_CODEC_ID_WMV3},
    {L"Windows Media Video 9 Advanced Profile", "WVC1", AV_CODEC_ID_VC1},
};
bool s_available[2] = {false, false};
std::once_flag s_enumerated;

} // namespace

unsigned WMVDetails::CodecCount()
{
    return unsigned(std::size(kCodecs));
}

const WMVDetails::CodecEntry& WMVDetails::Codec(unsigned id)
{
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

WMVDetails::WMVDetails() : EncoderDetails("wmv2", "asf")
{
    setSizeAlignment(4);
    pixelFormat = AV_PIX_FMT_YUV420P;
    enumerateWmvCodecs();
}

bool WMVDetails::configure(AVCodecContext* context, int width, int height, int frameDuration)
{
    if (!EncoderDetails::configure(context, width, height, frameDuration) || bitRate <= 0)
        return false;
    context->bit_rate = bitRate;
    context->gop_size = std::max(1, kMaxKeyFrameSpacingMs / frameDuration);
    return true;
}

void WMVDetails::doPropertyPage(QWidget* parent)
{
    WMVPropertiesDialog dialog(parent);
    for (unsigned id = 0; id < CodecCount(); ++id)
        dialog.addEncoder(QString::fromWCharArray(Codec(id).name), id, IsCodecAvailable(id));
    dialog.setBitRate(bitRate);
    dialog.setSelectedEncoder(codec);
    if (zyl::DialogRunner::Exec(dialog) != QDialog::Accepted)
        return;
    bitRate = dialog.getBitRate();
    codec = dialog.getSelectedEncoder();
}

} // namespace zyl
