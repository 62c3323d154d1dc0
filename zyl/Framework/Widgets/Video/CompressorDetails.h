#pragma once

#include <string>

#include "Widgets/Video/VideoExporter.h"
#include "pvvideo_export.h"

namespace zyl {

// The details of a compressor that writes AVI files. A lossless one
// (FFV1, Huffyuv, ...) keeps every pixel and has no settings; a lossy one
// (Motion JPEG, MPEG-4, ...) has a settings dialog (CompressorPropertiesDialog)
// with a constant quality or a bit rate. What was accepted there holds for
// every later recording of the program's run with the same compressor.
class PVVIDEO_EXPORT CompressorDetails : public VideoExporter::Encoder::EncoderDetails {
public:
    enum class Mode { Quality, BitRate };
    struct Settings {
        Mode mode = Mode::Quality;
        int quality = 85;      // 1 (smallest) to 100 (best)
        int bitRate = 5000000; // bits per second
    };
    static constexpr int kMinQuality = 1, kMaxQuality = 100;
    static constexpr int kMinBitRate = 100000, kMaxBitRate = 50000000;

    // title: the name the settings dialog shows.
    CompressorDetails(std::string codecName, std::wstring title, bool lossless);

    bool configure(AVCodecContext* context, int width, int height, const FrameClock::Rate& rate) override;
    bool hasPropertyPage() override { return !lossless; }
    void doPropertyPage(QWidget* parent) override;

    bool isLossless() const { return lossless; }
    const Settings& getSettings() const { return settings; }
    // Clamped to the ranges above.
    void setSettings(const Settings& s);

    // The encoder's quantiser (2 best to 31 smallest) of a quality.
    static int QuantiserOf(int quality);
    // What the dialogs accepted last in this run (tests start anew).
    static void ForgetAcceptedSettings();

private:
    std::wstring title;
    bool lossless;
    Settings settings;
};

} // namespace zyl
