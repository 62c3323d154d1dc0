#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "IWorkerTask.h"
#include "pvcitymodelbase_export.h"

namespace zyl {

class Progress;

// Runs tasks on a fixed number of worker threads; a worker's thread starts
// with the first task launched on it and runs until the pool is destroyed.
//
// Threads: the owner's thread calls the public operations; each worker's
// thread runs its loop and reports back through taskFinished. The counters
// are atomic so that workerAvailable, workerFree, workerActive and
// workerFinished read them without the mutex. Lock order: the pool mutex
// before a worker's mutex; a worker never holds its own mutex while it takes
// the pool's. All waits are bounded and re-test their condition, so a missed
// notification delays but never blocks.
//
// The owner joins all tasks before destroying the pool.
class PVCITYMODELBASE_EXPORT WorkerPool {
public:
    // n workers, all free, no thread started. n of 0 is taken as 1: a pool
    // without workers would block every waiting launch for ever. With
    // waitingPlaces, that many tasks of waiting launches may wait while all
    // workers are busy: the launch returns at once, and the first worker to
    // finish takes the first of them without waiting for its launcher.
    explicit WorkerPool(uint32_t n, uint32_t waitingPlaces = 0);
    virtual ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // Hands task to the free worker with the lowest index and returns true.
    // With wait false and no worker free, returns false at once; with wait
    // true, puts it in a free waiting place, or else blocks until a worker
    // or a place is free. Progress reports the task makes on its thread
    // become children of parent (when given), and joinWorkerTasks(parent)
    // waits for it.
    bool launchWorker(const std::shared_ptr<IWorkerTask>& task, bool wait, Progress* parent);

    // Whether a waiting launch would return at once (a worker or a waiting
    // place is free). The counts below take waiting tasks as active.
    bool workerAvailable() const { return m_activeCount.load() < m_workers.size() + m_waitingPlaces; }
    // Whether a worker is free, so that a launch without waiting would run
    // the task at once.
    bool workerFree() const { return m_activeCount.load() < m_workers.size(); }
    bool workerActive() const { return m_activeCount.load() != 0; }
    // Whether a task finished since the last resetWorkerFinished.
    bool workerFinished() const { return m_finishedCount.load() != 0; }
    void resetWorkerFinished() { m_finishedCount.exchange(0); }

    // Returns when the number of active workers has dropped below its value
    // at the call (at once when none is active).
    void joinNextTask();
    // Returns when no running task was launched with parent.
    void joinWorkerTasks(Progress* parent);

    // Resets the processor affinity of every started worker thread to the
    // process's and reports on standard error the threads whose affinity differed.
    void checkWorkerThreadAffinity();

private:
    class WorkerThread;

    void taskFinished(int32_t index);

    std::atomic<uint32_t> m_activeCount{0};
    std::atomic<int32_t> m_finishedCount{0};
    std::vector<uint32_t> m_freeWorkers; // bit i set: worker i is free
    std::vector<std::unique_ptr<WorkerThread>> m_workers;
    // Tasks of waiting launches (with their parents) in launch order.
    const uint32_t m_waitingPlaces;
    std::deque<std::pair<std::shared_ptr<IWorkerTask>, Progress*>> m_waiting;
    std::map<Progress*, int32_t> m_tasksPerProgress;
    std::mutex m_mutex;
    std::condition_variable m_condition;
};

} // namespace zyl
