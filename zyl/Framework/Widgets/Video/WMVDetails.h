#pragma once

#include <cstdint>

#include "Widgets/Video/VideoExporter.h"
#include "pvvideo_export.h"

namespace zyl {

// The details of "Windows Media Video": an ASF file of the chosen Windows
// Media codec, the size rounded down to multiples of 4, a bit rate (1.5
// Mbit/s at first) and key frames at most 5 s apart. The settings dialog
// (WMVPropertiesDialog) edits the codec and the bit rate; what was accepted
// there holds for every later recording of the program's run, new
// exporters included.
//
// The codec table names the Windows Media Video 9 codecs beside Windows
// Media Video 8; libavcodec writes only the last (wmv2), so the dialog
// lists the other two as not available on this system.
class PVVIDEO_EXPORT WMVDetails : public VideoExporter::Encoder::EncoderDetails {
public:
    struct CodecEntry {
        const wchar_t* name; // as the dialog shows it
        const char* fourcc;  // in the bitmap header
        int codecId;         // the AVCodecID of its encoder
    };
    // Ids 0 ("Windows Media Video 9"), 1 ("Windows Media Video 9 Advanced
    // Profile") and 2 ("Windows Media Video 8").
    static unsigned CodecCount();
    static const CodecEntry& Codec(unsigned id);
    // Whether libavcodec has an encoder for the codec (looked up once per
    // process, by enumerateWmvCodecs).
    static bool IsCodecAvailable(unsigned id);
    static void enumerateWmvCodecs();
    // The first codec that is available (the codec of new details before a
    // choice was accepted).
    static unsigned FirstAvailableCodec();

    // Starts from the codec and bit rate accepted last in this run, else
    // the first available codec at 1.5 Mbit/s.
    WMVDetails();

    // The size, time base and pixel format as the base gives them, then the
    // bit rate and a key frame at least every 5 s.
    bool configure(AVCodecContext* context, int width, int height, const FrameClock::Rate& rate) override;
    bool hasPropertyPage() override { return true; }
    void doPropertyPage(QWidget* parent) override;

    unsigned getCodec() const { return codec; }
    // The codec and its encoder; false (nothing changes) for a codec that
    // is not available.
    bool setCodec(unsigned id);
    int getBitRate() const { return bitRate; }
    void setBitRate(int bitsPerSecond) { bitRate = bitsPerSecond; }

    static constexpr int kMaxKeyFrameSpacingMs = 5000;
    static constexpr int kDefaultBitRate = 1500000;

    // What the settings dialog accepted last in this run (tests start anew).
    static void ForgetAcceptedSettings();

private:
    uint32_t codec = 0;
    int32_t bitRate = kDefaultBitRate;
};

} // namespace zyl
