#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <string>

#include "pvcore_export.h"

namespace zyl {

struct ProgressStack;

// One report in the process-wide tree of progress reports.
//
// A report lives on the stack frame of the work it reports on. A report made
// on a thread becomes a child of that thread's current report (the last one
// made and still alive there, or the report a ThreadContext stands for);
// without one it is a root. Work moved to another thread carries its parent
// there with a ThreadContext.
//
// Threads: the tree (roots, children, parent links, the per-thread stacks) is
// guarded by one process-wide lock, taken by constructors and destructors; the
// user interface only tries it (LockProgressInfo) and reads the tree while it
// holds it. value and the interrupted flag are single words written with
// atomic exchanges and read without a lock; the description has its own
// mutex, always taken after the tree lock, never before.
//
// A report destroyed out of order (before reports made after it, while a
// ThreadContext still stands for it, or on another thread than its own) still
// unlinks from the parent it was linked to; its remaining children move to that
// parent and its contexts stand for that parent from then on, so no pointer in
// the tree ever refers to a destroyed report. Such a destruction is logged.
class PVCORE_EXPORT Progress {
public:
    enum AllowedInterrupt : int32_t { NoInterrupt = 0, InterruptStop = 1, InterruptCancel = 2 };

    using Children = std::set<Progress*>;

    // Makes the report's parent current on the calling thread for the
    // context's lifetime, so that reports made there become its children.
    class PVCORE_EXPORT ThreadContext {
    public:
        explicit ThreadContext(Progress& parent);
        ~ThreadContext();
        ThreadContext(const ThreadContext&) = delete;
        ThreadContext& operator=(const ThreadContext&) = delete;

    private:
        friend class Progress;
        friend struct ProgressStack;
        // The report this context stands for; moves to its parent when that
        // report is destroyed first. Guarded by the tree lock.
        Progress* m_progress;
        std::shared_ptr<ProgressStack> m_stack;
    };

    // totalValue is clamped to 0 .. 2^32-1 (above: an ERROR line). A total of
    // 0 is work of open size: no percentage, finished once finish() ran.
    Progress(const std::wstring& description, int64_t totalValue, AllowedInterrupt allowed = InterruptCancel,
             bool showChildren = true);
    ~Progress();
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    // Read parent() and children() while holding LockProgressInfo().
    Progress* parent() const;
    // Empty for a report made with showChildren false (its children are still
    // linked and still have it as parent).
    const Children& children() const;
    static const Children& GetRootElements();

    // Tries the tree lock without waiting: true when taken (then call
    // UnlockProgressInfo), false when it is held: by another thread a TRACE
    // line (the caller tries again later), by the calling thread itself a
    // WARN line (the lock is not recursive). A thread holding it may still
    // make and destroy reports.
    static bool LockProgressInfo();
    static void UnlockProgressInfo();

    bool allowInterrupt() const;
    AllowedInterrupt allowedInterrupt() const;
    // Marks this report alone as interrupted, when it allows interruption.
    void interrupt();
    bool isInterrupted() const;

    int64_t totalValue() const;
    int64_t value() const;
    double percent() const;
    bool isFinished() const;
    // Stores value clamped to 0 .. total (0 .. 1 when the total is 0); false
    // when the report was interrupted (the value is stored anyway). No lock,
    // no allocation.
    bool updateValue(int64_t value);
    // Sets the value to the total; false without change when interrupted.
    bool finish();

    std::wstring description() const;
    void updateDescription(const std::wstring& description);

    // Seconds since construction, in whole milliseconds.
    double timeElapsed() const;
    // Estimated seconds to go; -1 while no estimate is possible.
    double timeRemaining() const;
    // "hh:mm:ss".
    std::wstring timeElapsedString() const;
    // "hh:mm:ss", "finished;", "interrupted" or "calc. ...".
    std::wstring timeRemainingString() const;

private:
    friend struct ProgressStack;
    friend struct ProgressTestAccess;

    std::wstring m_description;
    mutable std::mutex m_mutex;
    uint32_t m_total;
    std::atomic<uint32_t> m_value;
    std::atomic<int32_t> m_interrupted;
    std::chrono::system_clock::time_point m_start;
    // Changes only when the parent is destroyed first; written under the tree
    // lock.
    std::atomic<Progress*> m_parent;
    Children m_children;
    AllowedInterrupt m_allowed;
    bool m_showChildren;
    // The stack of the thread that made this report, and the contexts that
    // stand for it. Guarded by the tree lock.
    std::shared_ptr<ProgressStack> m_stack;
    std::set<ThreadContext*> m_contexts;
};

} // namespace zyl
