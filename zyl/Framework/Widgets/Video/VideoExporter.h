#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ICaptureFrame.h"
#include "Widgets/Video/D3D10PushSource.h"
#include "Widgets/Video/FrameClock.h"
#include "pvvideo_export.h"

class QWidget;
struct AVCodec;
struct AVCodecContext;

namespace zyl {

class IImage;
class RecordingGraph;

// Writes the frames that the 3D view renders into a video file through
// libavformat and libavcodec. For every recording a RecordingGraph is built:
// the program's push source (D3D10PushSource) hands each frame to its own
// streaming thread, which converts it (libswscale), encodes it and writes
// it into an AVI or ASF file.
//
// An offline recording stamps the n-th frame with n times the frame
// duration however long the rendering takes; a live recording stamps frames
// by the wall clock and drops frames that come too early.
//
// Failures are reported, not thrown: each operation answers bool and the
// cause is kept as an ErrorCode (getError); every failing libav call writes
// a DEBUG line with its call text and libav's error text.
//
// Threads: construction, the starts, stopRecording and destruction run on
// one thread (the GUI thread); sendFrame, sendImage and getError on the
// thread that renders the frames while no start or stop runs. The exporter
// has no lock of its own.
class PVVIDEO_EXPORT VideoExporter : public ICaptureFrame {
public:
    enum ErrorCode : int32_t {
        ErrorNone = 0,
        ErrorSetup = 1,               // the output, the stream, the frame buffers or the push source
        ErrorFileOpen = 2,            // the file name was refused
        ErrorEncoderIncompatible = 3, // no accepted size, or the encoder refused its settings
        ErrorOutOfGraphicsMemory = 4, // set by the push source
        ErrorSendTimeout = 5,         // set by the push source
        ErrorReceiveTimeout = 6,      // set by the push source
        ErrorInternal = 7,            // set by the push source
        ErrorAccessDenied = 8,        // starting: the file or its folder may not be written
        ErrorStart = 9,               // starting failed otherwise
        ErrorStop = 10,               // finishing the file failed
        ErrorStopTimeout = 11         // the stream did not end within the wait
    };

    // One way of writing video: a display name, the default file extension
    // (without dot) and details shared by every copy, so that settings made
    // through one copy hold for all.
    class PVVIDEO_EXPORT Encoder {
    public:
        // What an encoder is made of: the libavcodec encoder (none for
        // uncompressed video, which the recording writes as rawvideo BGRA),
        // the container, the input pixel format chosen at the probe and how
        // the video size is fitted to it.
        class PVVIDEO_EXPORT EncoderDetails {
        public:
            // codecName empty: uncompressed video. container: a libavformat
            // muxer name ("avi", "asf").
            EncoderDetails(std::string codecName, std::string container);
            virtual ~EncoderDetails();
            EncoderDetails(const EncoderDetails&) = delete;
            EncoderDetails& operator=(const EncoderDetails&) = delete;

            // The encoder, looked up on first demand and kept; null for
            // uncompressed video and when libavcodec has no encoder of that
            // name (looked up again at the next call).
            const AVCodec* getDSInstance();

            // Prepares a codec context for a recording of width x height at
            // the frame rate: size, time base (one frame step of the exact
            // rate), pixel format. False when the details refuse it.
            // Subclasses add their own settings.
            virtual bool configure(AVCodecContext* context, int width, int height, const FrameClock::Rate& rate);
            virtual bool hasPropertyPage();
            // Shows the settings dialog modally over parent.
            virtual void doPropertyPage(QWidget* parent);

            // A fixed alignment of the video size; turns negotiation off.
            void setSizeAlignment(int alignment);
            int getSizeAlignment() const { return sizeAlignment; }
            // True: the size is fitted by trying the encoder at alignments
            // 1, 2, 4, ..., 64; false: rounded down to the fixed alignment.
            bool getNegotiateSize() const { return negotiateSize; }
            const std::string& getCodecName() const { return codecName; }
            const std::string& getContainer() const { return container; }
            // The AVPixelFormat the encoder is fed (BGRA for uncompressed).
            int getPixelFormat() const { return pixelFormat; }
            void setPixelFormat(int format) { pixelFormat = format; }

        protected:
            std::string codecName;
            std::string container;
            int sizeAlignment = 0;
            bool negotiateSize = true;
            const AVCodec* instance = nullptr;
            int propertyPageState = -1; // -1 not yet asked, 0 none, 1 available
            int pixelFormat = -1;
        };

        Encoder(const std::wstring& name, const std::wstring& defaultExtension,
                std::shared_ptr<EncoderDetails> details);
        Encoder(const Encoder&) = default;
        Encoder& operator=(const Encoder&) = default;
        ~Encoder();

        const std::wstring& getName() const { return name; }
        const std::wstring& getDefaultExtension() const { return defaultExtension; }
        const std::shared_ptr<EncoderDetails>& getDetails() const { return details; }
        bool hasPropertyPage() const;
        void doPropertyPage(QWidget* parent) const;

    private:
        std::wstring name;
        std::wstring defaultExtension;
        std::shared_ptr<EncoderDetails> details;
    };

    // Collects the encoders: "uncompressed video" first, then "Windows
    // Media Video" and the compressors that open on a probe.
    VideoExporter();
    // Ends a recording still held as stopRecording does.
    ~VideoExporter();
    VideoExporter(const VideoExporter&) = delete;
    VideoExporter& operator=(const VideoExporter&) = delete;

    const std::vector<Encoder>& getAvailableEncoders() const { return encoders; }

    // False when a recording is held already (it is left untouched), and
    // when the recording cannot be built or started; a recording that
    // failed stays held (getError tells why) until stopRecording.
    bool startOfflineRecording(int width, int height, const Encoder* encoder, std::wstring filename,
                               double framesPerSecond);
    bool startLiveRecording(int width, int height, const Encoder* encoder, std::wstring filename,
                            double framesPerSecond);

    // One rendered frame (read back from the target on the calling thread,
    // which holds the graphics context). False when no recording runs or
    // its error is set; the frame is then not passed on.
    bool sendFrame(Grafo::Devices::ATarget* target) override;
    // The same for a frame in memory (RGBA or BGRA, rows top first).
    bool sendImage(const IImage& image);

    // Ends the file: end mark, encoder flush, trailer, and the file put in
    // place of any earlier one only when everything succeeded. False when
    // no recording is held (lastRecordingError unchanged) or on failure.
    bool stopRecording();
    // Ends the recording as stopRecording does, but throws its file away:
    // an earlier file of that name stays as it was (a cancelled export).
    // False when no recording is held or the stream did not end cleanly.
    bool cancelRecording();

    ErrorCode getError() const;

    // The waits of the push source of later recordings (tests shorten them).
    void setStreamWaits(const D3D10PushSource::Waits& waits) { streamWaits = waits; }
    // The wall clock of later live recordings, in seconds; by default
    // TimingTool::UpdateElapsedTime.
    void setClock(std::function<double()> seconds) { clock = std::move(seconds); }

private:
    bool startRecording(int width, int height, const Encoder* encoder, const std::wstring& filename,
                        double framesPerSecond, bool live);
    bool endRecording(bool keep);
    bool pushFrame(const D3D10PushSource::FrameSource& frame);

    std::vector<Encoder> encoders;
    RecordingGraph* recording = nullptr; // owned
    ErrorCode lastRecordingError = ErrorNone;
    D3D10PushSource::Waits streamWaits;
    std::function<double()> clock;
};

} // namespace zyl
