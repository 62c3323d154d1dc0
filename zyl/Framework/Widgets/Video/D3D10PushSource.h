#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "pvframework_export.h"

namespace Grafo::Devices {
class ATarget;
}

namespace zyl {

class IImage;

// The program's frame source of a recording. It turns frames that the 3D
// view rendered into an uncompressed 32-bit stream (BGRA, rows bottom-up as
// in a device-independent bitmap) that its own streaming thread hands to a
// sink: the recording's encoder and file writer. Its one output pin is the
// D3D10ImageStream, "Images from D3D10".
//
// Two threads meet in the pin. The render side (the thread that renders the
// frames) pushes each finished frame: its pixels are copied into the free
// one of two slots. The streaming thread takes the slot, converts the rows
// and stamps the sample, and after the next frame (or the end mark) has
// arrived delivers it. Every lock and wait is bounded (Waits) and a
// failure leaves an error code (getError) instead of hanging:
//   4 the frame's pixels could not be copied (render side),
//   5 a lock or a free slot not obtained in time (render side),
//   6 the start gate, a lock or the next frame not obtained in time
//     (streaming side), 7 no picture in the slot or the sink refused a
//     sample (streaming side).
class PVFRAMEWORK_EXPORT D3D10PushSource {
public:
    // The bounded waits of the hand-over, and of a recording's end: how
    // long the recording waits for the stream to end after the end mark
    // (polled every 100 ms) and then for the streaming thread to be joined.
    struct Waits {
        std::chrono::milliseconds startGate{20000};
        std::chrono::milliseconds frameLock{10000};
        std::chrono::milliseconds frameReady{10000};
        std::chrono::milliseconds slotFree{10000};
        std::chrono::milliseconds streamEnd{50 * 100};
        std::chrono::milliseconds streamJoin{50 * 300};
    };

    // One converted frame: width x height BGRA pixels, rows bottom-up
    // (data is the bottom row), times in 100-ns units.
    struct Sample {
        const uint8_t* data = nullptr;
        int width = 0;
        int height = 0;
        int stride = 0;
        int64_t start = 0;
        int64_t stop = 0;
        bool syncPoint = false;
    };

    // Where the streaming thread delivers: deliverSample once per written
    // frame, endOfStream once after the last. False from either stops the
    // stream with code 7. Called on the streaming thread only.
    class ISampleSink {
    public:
        virtual bool deliverSample(const Sample& sample) = 0;
        virtual bool endOfStream() = 0;

    protected:
        ~ISampleSink() = default;
    };

    // What a frame's pixels are copied from (on the render side): a render
    // target read back, or an image in memory.
    class FrameSource {
    public:
        // Fills pixels (tightly packed rows, top first); rgba: red first,
        // else blue first. False when the pixels cannot be had.
        virtual bool copyInto(std::vector<uint8_t>& pixels, int& width, int& height, bool& rgba) const = 0;

    protected:
        ~FrameSource() = default;
    };
    class PVFRAMEWORK_EXPORT TargetFrame final : public FrameSource {
    public:
        explicit TargetFrame(Grafo::Devices::ATarget* target) : target(target) {}
        bool copyInto(std::vector<uint8_t>& pixels, int& width, int& height, bool& rgba) const override;

    private:
        Grafo::Devices::ATarget* target;
    };
    class PVFRAMEWORK_EXPORT ImageFrame final : public FrameSource {
    public:
        explicit ImageFrame(const IImage& image) : image(image) {}
        bool copyInto(std::vector<uint8_t>& pixels, int& width, int& height, bool& rgba) const override;

    private:
        const IImage& image;
    };

    class D3D10ImageStream;

    // A new source with its pin; null (and *result a negative code) when it
    // cannot be made.
    static std::unique_ptr<D3D10PushSource> CreateInstance(int* result, int frameDuration, bool doNotBlock,
                                                           const Waits& waits);
    static std::unique_ptr<D3D10PushSource> CreateInstance(int* result, int frameDuration, bool doNotBlock);
    ~D3D10PushSource();

    // The video size, only while no sink is connected.
    void setFrameSize(int width, int height);
    bool connect(ISampleSink* sink);
    // Starts the streaming thread; false when it cannot start or no sink
    // is connected.
    bool run();
    // Asks the streaming thread to end and waits for it at most wait;
    // true when it has ended (and was joined).
    bool stop(std::chrono::milliseconds wait);
    // True once the streaming thread has left its loop.
    bool isFinished() const;

    void pushFrame(const FrameSource& frame, int64_t timeMs);
    void endOfStream();
    int getError() const;

    D3D10ImageStream* pin() { return stream.get(); }

private:
    D3D10PushSource() = default;
    std::unique_ptr<D3D10ImageStream> stream;
};

// The pin: the two slots, their hand-over and the streaming thread.
class PVFRAMEWORK_EXPORT D3D10PushSource::D3D10ImageStream {
public:
    enum class Fill { Ok, End, Failed };

    struct Counters {
        uint64_t received = 0, written = 0, missing = 0, dropped = 0;
    };

    D3D10ImageStream(int frameDuration, bool doNotBlock, const Waits& waits);
    // Ends the streaming thread, then writes the statistics line
    // "video stats: received: R, written: W, missing: M, dropped: D" to
    // standard error.
    ~D3D10ImageStream();
    D3D10ImageStream(const D3D10ImageStream&) = delete;
    D3D10ImageStream& operator=(const D3D10ImageStream&) = delete;

    static const wchar_t* Name() { return L"Images from D3D10"; }

    void setFrameSize(int width, int height);
    int getWidth() const { return width; }
    int getHeight() const { return height; }
    bool connect(ISampleSink* sink);
    bool isConnected() const { return sink != nullptr; }

    bool run();
    bool stop(std::chrono::milliseconds wait);
    bool isFinished() const { return finished.load(std::memory_order_acquire); }

    // The render side: a frame (frame not null) or the end mark (isEnd).
    void deliverFrame(const FrameSource* frame, int64_t timeMs, bool isEnd);

    // The streaming side: waits for the frame in hand to be followed by
    // another (or the end mark), writes it into the pin's buffer and
    // describes it in sample. End: the end mark was reached.
    Fill FillBuffer(Sample& sample);

    int getError() const { return errorCode.load(std::memory_order_acquire); }
    void setError(int code) { errorCode.store(code, std::memory_order_release); }
    Counters counters() const;

    // One row of pixels, red and blue swapped (RGBA to BGRA and back);
    // never touches a byte at or beyond bytes.
    static void convertRow(const void* source, void* destination, size_t bytes);

private:
    // A lock whose acquisition can be bounded, which another thread may
    // wait on through a condition_variable_any. Built on a plain mutex and
    // condition: std::timed_mutex locks through pthread_mutex_clocklock,
    // which ThreadSanitizer does not see, so it would report every unlock.
    class TimedLock {
    public:
        void lock()
        {
            std::unique_lock<std::mutex> guard(mutex);
            released.wait(guard, [this] { return !held; });
            held = true;
        }
        bool try_lock_for(std::chrono::milliseconds wait)
        {
            std::unique_lock<std::mutex> guard(mutex);
            if (!released.wait_for(guard, wait, [this] { return !held; }))
                return false;
            held = true;
            return true;
        }
        void unlock()
        {
            {
                std::lock_guard<std::mutex> guard(mutex);
                held = false;
            }
            released.notify_one();
        }

    private:
        std::mutex mutex;
        std::condition_variable released;
        bool held = false;
    };

    struct FrameSlot {
        std::vector<uint8_t> pixels; // rows top first
        int width = 0, height = 0;
        bool rgba = true;
        bool hasPicture = false;
        int64_t timeMs = 0;
        bool endOfStream = false;
    };

    void streamingLoop();
    bool aborting() const { return abortRequested.load(std::memory_order_acquire); }

    int height = 240;
    int width = 320;
    std::atomic<int> errorCode{0};
    const int frameDuration;
    const bool doNotBlock;
    const Waits waits;
    std::atomic<uint64_t> dropped{0}, missing{0}, received{0}, written{0};

    // Held by the streaming thread for each FillBuffer; the statistics are
    // read under it.
    mutable std::mutex sharedState;
    std::vector<uint8_t> buffer; // the sample's pixels

    FrameSlot pending; // pushed, not yet taken
    FrameSlot current; // written by the next FillBuffer

    // Opened once, when the first frame moves into current (or the end
    // mark arrives without any frame).
    std::mutex gateLock;
    std::condition_variable gateOpened;
    bool gateOpen = false;

    TimedLock frameLock; // guards pending, current and frameAvailable
    std::condition_variable_any frameReady;
    std::condition_variable_any slotFree;
    bool frameAvailable = false;

    ISampleSink* sink = nullptr;
    std::thread streamer;
    std::atomic<bool> abortRequested{false};
    std::atomic<bool> finished{false};
    std::mutex finishLock;
    std::condition_variable finishedSignal;
};

} // namespace zyl
