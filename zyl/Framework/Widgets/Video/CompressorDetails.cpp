/*
 * Keeps a compressor's settings and writes them into the codec context. A new object starts from
 * the settings last accepted under its codec name, if there are any. The property page replaces
 * them through the clamping setter, and configure later applies either the quantiser or the bit
 * rate, depending on the mode.
 */
#include "Widgets/Video/CompressorDetails.h"

#include <algorithm>
#include <cmath>
#include <map>

#include <QString>

#include "LibavCall.h"
#include "Widgets/Video/CompressorPropertiesDialog.h"
#include "Widgets/Video/VideoDialogRunner.h"

namespace zyl {

namespace {

// The settings accepted last, by codec name.
std::map<std::string, CompressorDetails::Settings>& Accepted()
{
    static std::map<std::string, CompressorDetails::Settings> accepted;
    return accepted;
}

} // namespace

CompressorDetails::CompressorDetails(std::string codecName, std::wstring title, bool lossless)
    : EncoderDetails(std::move(codecName), "avi")
    , title(std::move(title))
    , lossless(lossless)
{
    const auto kept = Accepted().find(getCodecName());
    if (kept != Accepted().end())
        settings = kept->second;
}

void CompressorDetails::setSettings(const Settings& s)
{
    // Both numbers are clamped whatever the mode, so the one not in use is in range too.
    settings.mode = s.mode;
    settings.quality = std::clamp(s.quality, kMinQuality, kMaxQuality);
    settings.bitRate = std::clamp(s.bitRate, kMinBitRate, kMaxBitRate);
}

int CompressorDetails::QuantiserOf(int quality)
{
    const int q = std::clamp(quality, kMinQuality, kMaxQuality);
    // Linear and reversed: quality 1 gives 31, 100 gives 2, and 85 gives 31 - lround(24.6) = 6.
    return 31 - int(std::lround((q - 1) * 29.0 / 99.0));
}

void CompressorDetails::ForgetAcceptedSettings()
{
    Accepted().clear();
}

bool CompressorDetails::configure(AVCodecContext* context, int width, int height, const FrameClock::Rate& rate)
{
    if (!EncoderDetails::configure(context, width, height, rate))
        return false;
    if (lossless)
        return true;
    if (settings.mode == Mode::Quality) {
        // A fixed quantiser; the recording hands it on with every frame.
        context->flags |= AV_CODEC_FLAG_QSCALE;
        // libavcodec expects this value in lambda units, hence the factor.
        context->global_quality = FF_QP2LAMBDA * QuantiserOf(settings.quality);
    } else {
        context->bit_rate = settings.bitRate;
    }
    return true;
}

void CompressorDetails::doPropertyPage(QWidget* parent)
{
    if (lossless)
        return;
    CompressorPropertiesDialog dialog(QString::fromStdWString(title), parent);
    dialog.setSettings(settings);
    if (VideoDialogRunner::Exec(dialog) != QDialog::Accepted)
        return;
    setSettings(dialog.getSettings());
    // Stores the clamped member, not the dialog's raw values; a cancelled dialog changes neither.
    Accepted()[getCodecName()] = settings;
}

} // namespace zyl
