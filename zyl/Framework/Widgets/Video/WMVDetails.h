#pragma once

#include <cstdint>

#include "Widgets/Video/VideoExporter.h"
#include "pvframework_export.h"

namespace zyl {

// The details of "Windows Media Video": an ASF file of Windows Media Video 8
// (libavcodec's wmv2), the size rounded down to multiples of 4, a bit rate
// (1.5 Mbit/s by default) and key frames at most 5 s apart. The settings
// dialog (WMVPropertiesDialog) edits the codec and the bit rate.
//
// The codec table names the Windows Media Video 9 codecs the dialog offers;
// libavcodec has no encoder for either, so both are listed as not available
// on this system and the file is written as Windows Media Video 8.
class PVFRAMEWORK_EXPORT WMVDetails : public VideoExporter::Encoder::EncoderDetails {
public:
    struct CodecEntry {
        const wchar_t* name;   // as the dialog shows it
        const char* fourcc;    // in the bitmap header
        int codecId;           // the AVCodecID of its encoder
    };
    // Ids 0 ("Windows Media Video 9") and 1 ("Windows Media Video 9
    // Advanced Profile").
    static unsigned CodecCount();
    static const CodecEntry& Codec(unsigned id);
    // Whether libavcodec has an encoder for the codec (looked up once per
    // process, by enumerateWmvCodecs).
    static bool IsCodecAvailable(unsigned id);
    static void enumerateWmvCodecs();

    WMVDetails();

    // The size, time base and pixel format as the base gives them, then the
    // bit rate and a key frame at least every 5 s.
    bool configure(AVCodecContext* context, int width, int height, int frameDuration) override;
    bool hasPropertyPage() override { return true; }
    void doPropertyPage(QWidget* parent) override;

    unsigned getCodec() const { return codec; }
    int getBitRate() const { return bitRate; }
    void setBitRate(int bitsPerSecond) { bitRate = bitsPerSecond; }

    static constexpr int kMaxKeyFrameSpacingMs = 5000;

private:
    uint32_t codec = 0;
    int32_t bitRate = 1500000;
};

} // namespace zyl
