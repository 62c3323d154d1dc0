#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "pvvisualization_export.h"

namespace zyl {

// The meeting point of the tile cache's two threads: the render thread (the
// GUI thread, once per frame) and the loader thread of the main-memory cache
// (once per pass of its loop). Each calls its own sync operation; between
// sync points each side works on its own copy of the data in the registered
// pipes and never touches the other side's copy.
//
// The messenger itself takes no lock: both sync operations must run under
// one and the same lock of the caller (the main-memory cache's lock), which
// keeps the pipes' transfer slots from being touched by both threads at
// once. The pipe list may change only while neither thread syncs (the cache
// registers its pipe before it starts its loader thread).
class PVVISUALIZATION_EXPORT ThreadMessenger {
public:
    // Which way a pipe's data flows.
    enum Direction : int32_t {
        RenderToBackground = 0, // the render thread sends, the loader thread receives
        BackgroundToRender = 1, // the loader thread sends, the render thread receives
    };

    // Base of every pipe. The sender's sync point calls syncSender, the
    // receiver's calls syncReceiver (a pipe of another direction value is
    // only ever asked to receive, on both sides). Pipes are made as their
    // concrete type and owned through shared pointers, whose deleter knows
    // that type; nobody deletes one through this base.
    class DataPipe {
    public:
        explicit DataPipe(int32_t direction) : m_direction(direction) {}
        int32_t direction() const { return m_direction; }

        // Moves what the sender wrote since its last sync towards the receiver.
        virtual void syncSender() = 0;
        // Makes what arrived available to the receiver.
        virtual void syncReceiver() = 0;

    protected:
        ~DataPipe() = default;
        DataPipe(const DataPipe&) = default;
        DataPipe& operator=(const DataPipe&) = default;

    private:
        int32_t m_direction;
    };

    template <typename T>
    class LatestStatePipe;

    ThreadMessenger() = default;
    ThreadMessenger(const ThreadMessenger&) = delete;
    ThreadMessenger& operator=(const ThreadMessenger&) = delete;

    // Appends the pipe (a pipe registered twice is synced twice).
    void registerPipe(const std::shared_ptr<DataPipe>& pipe);
    // Removes the first entry holding this pipe, keeping the order of the
    // rest; a pipe that is not registered is left alone with a warning.
    void unregisterPipe(const std::shared_ptr<DataPipe>& pipe);

    // The render thread's sync point: per pipe in registration order, send
    // on pipes of direction 0 and receive on all others.
    void syncRenderThread();
    // The loader thread's sync point: send on pipes of direction 1 and
    // receive on all others.
    void syncBackgroundThread();

    // A mutex offered to callers that need to serialise around the
    // messenger; nothing in the messenger takes it.
    void lock() { m_mutex.lock(); }
    void unlock() { m_mutex.unlock(); }

    size_t pipeCount() const { return m_pipes.size(); }

private:
    std::vector<std::shared_ptr<DataPipe>> m_pipes;
    std::mutex m_mutex;
};

// Carries only the newest value of T from the sender to the receiver: a
// value travels writer slot, transfer slot, reader slot, and a newer value
// overwrites an older one in any slot that the other side has not taken yet,
// so a slow receiver never builds up a backlog. T must be cheap to copy (the
// transfer runs under the lock that both threads need).
//
// The writer members belong to the sender's thread, the reader members to
// the receiver's thread; the transfer members are touched only inside the
// two sync operations, which the caller serialises (see ThreadMessenger).
template <typename T>
class ThreadMessenger::LatestStatePipe final : public ThreadMessenger::DataPipe {
public:
    explicit LatestStatePipe(int32_t direction = RenderToBackground) : DataPipe(direction) {}

    // Sender side: publishes a value; a second write before the next sync
    // replaces the first, which is never seen.
    void setState(const T& state)
    {
        m_writerState = state;
        m_writerValid = true;
        m_writerNew = true;
    }

    // Receiver side. readerValid: a value written by the sender has arrived
    // at least once. readerNew: the reader slot holds a value that the
    // receiver has not consumed yet; clearReaderNew marks it consumed.
    bool readerValid() const { return m_readerValid; }
    bool readerNew() const { return m_readerNew; }
    void clearReaderNew() { m_readerNew = false; }
    const T& readerState() const { return m_readerState; }
    // Copies the reader slot into out when a value has arrived; returns
    // readerValid.
    bool getState(T& out) const
    {
        if (m_readerValid)
            out = m_readerState;
        return m_readerValid;
    }

    void syncSender() override
    {
        m_transferValid = m_writerValid;
        if (!m_writerNew)
            return;
        m_transferState = m_writerState;
        m_transferNew = true;
        m_writerNew = false;
    }

    void syncReceiver() override
    {
        m_readerValid = m_transferValid;
        if (!m_transferNew)
            return;
        m_readerState = m_transferState;
        m_readerNew = true;
        m_transferNew = false;
    }

private:
    bool m_writerValid = false;
    bool m_transferValid = false;
    bool m_readerValid = false;
    bool m_writerNew = false;
    bool m_transferNew = false;
    bool m_readerNew = false;
    T m_writerState{};
    T m_transferState{};
    T m_readerState{};
};

} // namespace zyl
