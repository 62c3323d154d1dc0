#include "Widgets/Video/D3D10PushSource.h"

#include <algorithm>
#include <cstring>
#include <cstdio>
#include <new>

#include <cerrno>

#include "ATarget.h"
#include "Formats.h"
#include "IImage.h"

namespace zyl {

using namespace std::chrono;
using Stream = D3D10PushSource::D3D10ImageStream;

// --- What a frame's pixels come from

bool D3D10PushSource::TargetFrame::copyInto(std::vector<uint8_t>& pixels, int& w, int& h, bool& rgba) const
{
    if (!target)
        return false;
    const Grafo::Devices::_EFormat format = target->Format();
    if (format != Grafo::Devices::FORMAT_RGBA8 && format != Grafo::Devices::FORMAT_BGRA8)
        return false;
    uint32_t pitch = 0;
    // The caller (the graphics context's video frame) holds the device.
    if (!target->ReadBack(pixels, pitch) || pitch != target->Width() * 4)
        return false;
    w = int(target->Width());
    h = int(target->Height());
    rgba = format == Grafo::Devices::FORMAT_RGBA8;
    return true;
}

bool D3D10PushSource::ImageFrame::copyInto(std::vector<uint8_t>& pixels, int& w, int& h, bool& rgba) const
{
    if ((image.format() != IImage::RGBA && image.format() != IImage::BGRA) || image.width() == 0 ||
        image.height() == 0 || image.width() > 1u << 16 || image.height() > 1u << 16)
        return false;
    w = int(image.width());
    h = int(image.height());
    rgba = image.format() == IImage::RGBA;
    const size_t row = size_t(w) * 4;
    pixels.resize(row * size_t(h));
    for (int y = 0; y < h; ++y)
        std::memcpy(pixels.data() + row * size_t(y), image.lineData(uint64_t(y), 0), row);
    return true;
}

// --- The filter

std::unique_ptr<D3D10PushSource> D3D10PushSource::CreateInstance(int* result, int frameDuration, bool doNotBlock,
                                                                 const Waits& waits)
{
    std::unique_ptr<D3D10PushSource> source(new (std::nothrow) D3D10PushSource());
    if (source)
        source->stream.reset(new (std::nothrow) D3D10ImageStream(frameDuration, doNotBlock, waits));
    if (!source || !source->stream) {
        if (result)
            *result = -ENOMEM;
        return nullptr;
    }
    if (result)
        *result = 0;
    return source;
}

std::unique_ptr<D3D10PushSource> D3D10PushSource::CreateInstance(int* result, int frameDuration, bool doNotBlock)
{
    return CreateInstance(result, frameDuration, doNotBlock, Waits());
}

D3D10PushSource::~D3D10PushSource() = default;

void D3D10PushSource::setFrameSize(int w, int h)
{
    stream->setFrameSize(w, h);
}

bool D3D10PushSource::connect(ISampleSink* sink)
{
    return stream->connect(sink);
}

bool D3D10PushSource::run()
{
    return stream->run();
}

bool D3D10PushSource::stop(milliseconds wait)
{
    return stream->stop(wait);
}

bool D3D10PushSource::isFinished() const
{
    return stream->isFinished();
}

void D3D10PushSource::pushFrame(const FrameSource& frame, int64_t timeMs)
{
    stream->deliverFrame(&frame, timeMs, false);
}

void D3D10PushSource::endOfStream()
{
    stream->deliverFrame(nullptr, 0, true);
}

int D3D10PushSource::getError() const
{
    return stream->getError();
}

// --- The pin

Stream::D3D10ImageStream(int frameDuration, bool doNotBlock, const Waits& waits)
    : frameDuration(frameDuration)
    , doNotBlock(doNotBlock)
    , waits(waits)
{
}

Stream::~D3D10ImageStream()
{
    stop(milliseconds(0));
    if (streamer.joinable())
        streamer.join(); // every wait of the streaming thread ends at the abort
    // Narrow output: a C stream takes one orientation for good, and the
    // rest of the program writes narrow text to it.
    const Counters c = counters();
    std::fprintf(stderr, "video stats: received: %llu, written: %llu, missing: %llu, dropped: %llu\n",
                 static_cast<unsigned long long>(c.received), static_cast<unsigned long long>(c.written),
                 static_cast<unsigned long long>(c.missing), static_cast<unsigned long long>(c.dropped));
    std::fflush(stderr);
}

void Stream::setFrameSize(int w, int h)
{
    if (isConnected())
        return;
    width = w;
    height = h;
}

bool Stream::connect(ISampleSink* s)
{
    if (!s || isConnected() || width <= 0 || height <= 0)
        return false;
    sink = s;
    return true;
}

bool Stream::run()
{
    if (!sink || streamer.joinable())
        return false;
    try {
        streamer = std::thread([this] { streamingLoop(); });
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

bool Stream::stop(milliseconds wait)
{
    abortRequested.store(true, std::memory_order_release);
    {
        // Wake every wait of the streaming thread; each checks the abort.
        std::lock_guard<std::mutex> gate(gateLock);
        gateOpened.notify_all();
    }
    {
        // Under the lock, so that no waiter misses the abort between its
        // check and its wait; a render side that keeps the lock longer
        // than its own wait still lets the waits run out on their own.
        std::unique_lock<TimedLock> lock(frameLock, std::defer_lock);
        (void)lock.try_lock_for(waits.frameLock);
        frameReady.notify_all();
        slotFree.notify_all();
    }
    if (!streamer.joinable())
        return true;
    std::unique_lock<std::mutex> lock(finishLock);
    if (!finishedSignal.wait_for(lock, wait, [this] { return isFinished(); }))
        return false;
    lock.unlock();
    streamer.join();
    return true;
}

Stream::Counters Stream::counters() const
{
    std::lock_guard<std::mutex> lock(sharedState);
    Counters c;
    c.received = received.load();
    c.written = written.load();
    c.missing = missing.load();
    c.dropped = dropped.load();
    return c;
}

void Stream::streamingLoop()
{
    {
        // OnThreadCreate: the thread starts only once no FillBuffer runs.
        std::lock_guard<std::mutex> lock(sharedState);
    }
    Sample sample;
    for (;;) {
        const Fill fill = FillBuffer(sample);
        if (fill == Fill::Failed)
            break;
        if (fill == Fill::End) {
            if (!sink->endOfStream())
                setError(7);
            break;
        }
        if (!sink->deliverSample(sample)) {
            setError(7);
            break;
        }
    }
    std::lock_guard<std::mutex> lock(finishLock);
    finished.store(true, std::memory_order_release);
    finishedSignal.notify_all();
}

// The render side. The pending slot is filled under frameLock; the first
// frame moves on into current when the second one (or the end mark) comes,
// which opens the start gate for the streaming thread.
void Stream::deliverFrame(const FrameSource* frame, int64_t timeMs, bool isEnd)
{
    std::unique_lock<TimedLock> lock(frameLock, std::defer_lock);
    if (!lock.try_lock_for(waits.frameLock)) {
        setError(5);
        return; // neither a frame nor an end mark can be placed without the lock
    }
    bool openGate = false;
    {
        std::lock_guard<std::mutex> gate(gateLock);
        if (!gateOpen && pending.hasPicture) {
            std::swap(pending, current);
            frameAvailable = false;
            openGate = true;
        } else if (!gateOpen && isEnd) {
            // No frame at all: the end mark itself goes first, so that an
            // empty recording ends at once instead of at the start gate's
            // time-out.
            current.endOfStream = true;
            openGate = true;
        }
        if (openGate) {
            gateOpen = true;
            gateOpened.notify_all();
        }
    }
    if (isEnd) {
        if (openGate && current.endOfStream)
            return;
        // The last frame sent is written: the end mark waits (bounded) until
        // the streaming thread has taken a frame still in the pending slot.
        // A streaming thread that has failed takes nothing more, and its
        // error stays the one reported.
        if (frameAvailable && !isFinished() && getError() == 0 &&
            !slotFree.wait_for(lock, waits.slotFree, [this] { return !frameAvailable || aborting(); }))
            setError(5);
        pending.endOfStream = true;
        frameAvailable = true;
        frameReady.notify_all();
        return;
    }
    received.fetch_add(1);
    if (frameAvailable) {
        if (doNotBlock) {
            dropped.fetch_add(1);
            frameReady.notify_all();
            return;
        }
        if (!slotFree.wait_for(lock, waits.slotFree, [this] { return !frameAvailable || aborting(); }) ||
            frameAvailable) {
            setError(5);
            return;
        }
    }
    if (!frame || !frame->copyInto(pending.pixels, pending.width, pending.height, pending.rgba)) {
        setError(4);
        return;
    }
    pending.hasPicture = true;
    pending.timeMs = timeMs;
    pending.endOfStream = false;
    frameAvailable = true;
    frameReady.notify_all();
}

Stream::Fill Stream::FillBuffer(Sample& sample)
{
    std::lock_guard<std::mutex> shared(sharedState);
    {
        std::unique_lock<std::mutex> gate(gateLock);
        if (!gateOpened.wait_for(gate, waits.startGate, [this] { return gateOpen || aborting(); })) {
            setError(6);
            return Fill::Failed;
        }
        if (!gateOpen)
            return Fill::Failed; // stopped before the first frame
    }
    // After the gate the render side writes current only under frameLock
    // while swapping, which happens only after this thread gave the slot up.
    if (current.endOfStream)
        return Fill::End;
    if (!current.hasPicture || current.width <= 0 || current.height <= 0) {
        setError(7);
        return Fill::Failed;
    }

    // The picture, centred: a larger frame gives its middle, a smaller one
    // sits in the middle of black. Source rows are top first; the sample's
    // rows are bottom-up.
    const size_t stride = size_t(width) * 4;
    buffer.resize(stride * size_t(height));
    const int columnOffset = (current.width - width) / 2;
    const int lineOffset = (current.height - height) / 2;
    const int firstColumn = std::max(0, -columnOffset);
    const int sourceColumn = std::max(0, columnOffset);
    const int columns = std::min(width - firstColumn, current.width - sourceColumn);
    for (int y = 0; y < height; ++y) {
        uint8_t* out = buffer.data() + stride * size_t(height - 1 - y);
        const int sourceLine = lineOffset + y;
        if (sourceLine < 0 || sourceLine >= current.height || columns <= 0) {
            std::memset(out, 0, stride);
            continue;
        }
        const uint8_t* in =
            current.pixels.data() + size_t(sourceLine) * size_t(current.width) * 4 + size_t(sourceColumn) * 4;
        std::memset(out, 0, size_t(firstColumn) * 4);
        if (current.rgba)
            convertRow(in, out + size_t(firstColumn) * 4, size_t(columns) * 4);
        else
            std::memcpy(out + size_t(firstColumn) * 4, in, size_t(columns) * 4);
        const size_t tail = size_t(width - firstColumn - columns) * 4;
        std::memset(out + size_t(firstColumn + columns) * 4, 0, tail);
    }
    // 100-ns units in 64 bits: 32 bits overflow after 214.7 s of video.
    sample.data = buffer.data();
    sample.width = width;
    sample.height = height;
    sample.stride = int(stride);
    sample.start = current.timeMs * 10000;
    sample.stop = (current.timeMs + frameDuration) * int64_t(10000);

    {
        std::unique_lock<TimedLock> lock(frameLock, std::defer_lock);
        if (!lock.try_lock_for(waits.frameLock)) {
            setError(6);
            return Fill::Failed;
        }
        if (!frameReady.wait_for(lock, waits.frameReady, [this] { return frameAvailable || aborting(); })) {
            setError(6);
            return Fill::Failed;
        }
        if (!frameAvailable)
            return Fill::Failed; // stopped
        if (!pending.endOfStream && frameDuration > 0 && pending.timeMs - current.timeMs > frameDuration)
            missing.fetch_add(uint64_t((pending.timeMs - current.timeMs) / frameDuration - 1));
        std::swap(pending, current);
        frameAvailable = false;
        slotFree.notify_all();
    }
    written.fetch_add(1);
    sample.syncPoint = true;
    return Fill::Ok;
}

void Stream::convertRow(const void* source, void* destination, size_t bytes)
{
    const uint8_t* in = static_cast<const uint8_t*>(source);
    uint8_t* out = static_cast<uint8_t*>(destination);
    const size_t pixels = bytes / 4;
    // Blocks of four pixels (16 bytes) through a local copy, which the
    // compiler turns into one byte shuffle; then the pixels that are left.
    // Source and destination may be the same row.
    size_t i = 0;
    for (; i + 4 <= pixels; i += 4) {
        uint8_t block[16];
        std::memcpy(block, in + i * 4, 16);
        for (int p = 0; p < 16; p += 4)
            std::swap(block[p], block[p + 2]);
        std::memcpy(out + i * 4, block, 16);
    }
    for (; i < pixels; ++i) {
        const uint8_t r = in[i * 4 + 0], g = in[i * 4 + 1], b = in[i * 4 + 2], a = in[i * 4 + 3];
        out[i * 4 + 0] = b;
        out[i * 4 + 1] = g;
        out[i * 4 + 2] = r;
        out[i * 4 + 3] = a;
    }
}

} // namespace zyl
