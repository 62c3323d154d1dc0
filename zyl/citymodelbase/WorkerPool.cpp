#include "WorkerPool.h"

#include <pthread.h>
#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <iostream>
#include <thread>

#include "Log.h"
#include "Progress.h"
#include "VexaException.h"
#include "wexception.h"

namespace zyl {

namespace {

// Numbers handed to IWorkerTask::run: one per worker made in the process,
// continuing across pools.
std::atomic<int32_t> g_workerCounter{0};

constexpr auto kLaunchWait = std::chrono::milliseconds(100);
constexpr auto kJoinWait = std::chrono::milliseconds(50);
constexpr auto kIdleWait = std::chrono::milliseconds(200);

// The low 64 processors of a mask as one decimal number (bit i: processor i).
unsigned long long maskNumber(const cpu_set_t& set)
{
    unsigned long long n = 0;
    for (int i = 0; i < 64 && i < CPU_SETSIZE; ++i)
        if (CPU_ISSET(i, &set))
            n |= 1ull << i;
    return n;
}

} // namespace

class WorkerPool::WorkerThread {
public:
    WorkerThread(WorkerPool* pool, uint64_t index)
        : m_pool(pool)
        , m_index(index)
        , m_number(g_workerCounter.fetch_add(1))
    {
    }

    virtual ~WorkerThread()
    {
        requestStop();
        if (m_thread && m_thread->joinable())
            m_thread->join();
        m_task.reset();
        m_thread.reset();
    }

    // The thread ends after its task, if it runs one.
    void requestStop()
    {
        m_stop.exchange(1);
        {
            std::lock_guard<std::mutex> guard(m_mutex);
        }
        m_wake.notify_all();
    }

    // Under the pool mutex.
    void handOver(const std::shared_ptr<IWorkerTask>& task, Progress* parent)
    {
        {
            std::lock_guard<std::mutex> guard(m_mutex);
            m_task = task;
            m_progress = parent;
        }
        m_wake.notify_all();
    }

    // Under the pool mutex; undoes a hand-over whose thread could not start.
    void takeBack()
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_task.reset();
    }

    bool started() const { return m_thread != nullptr; }
    void start() { m_thread = std::make_shared<std::thread>(&WorkerThread::loop, this); }

    Progress* progress() const { return m_progress; }
    std::thread* thread() const { return m_thread.get(); }
    pid_t systemId() const { return m_tid.load(); }

private:
    void loop()
    {
        m_tid = static_cast<pid_t>(::syscall(SYS_gettid));
        while (m_stop.load() == 0) {
            std::shared_ptr<IWorkerTask> task;
            Progress* progress = nullptr;
            {
                std::lock_guard<std::mutex> guard(m_mutex);
                task = m_task;
                progress = m_progress;
            }
            if (task) {
                runTask(task, progress);
                {
                    std::lock_guard<std::mutex> guard(m_mutex);
                    m_task.reset();
                }
                task.reset();
                m_pool->taskFinished(static_cast<int32_t>(m_index));
            }
            std::unique_lock<std::mutex> guard(m_mutex);
            m_wake.wait_for(guard, kIdleWait, [this] { return m_task || m_stop.load() != 0; });
        }
    }

    // Nothing escapes: a failing task is logged and counts as finished. The
    // progress context ends here, before the pool learns that the task is
    // done, so the launcher may drop the parent report as soon as it joins.
    void runTask(const std::shared_ptr<IWorkerTask>& task, Progress* progress)
    {
        try {
            std::unique_ptr<Progress::ThreadContext> context;
            if (progress)
                context.reset(new Progress::ThreadContext(*progress));
            try {
                task->run(m_number);
            } catch (const std::exception& e) {
                ZYL_LOG_WARN(L"Worker thread exited with an exception: " << ExceptionMessage(e));
            } catch (VexaException* e) {
                ZYL_LOG_ERROR(L"VEXA exception: " << (e ? e->GetExceptionMessage() : L""));
                if (e)
                    e->Release();
            } catch (...) {
                ZYL_LOG_WARN(L"Worker thread existed with an unknown exception.");
            }
        } catch (...) {
            // The context itself failed (out of memory): the task still counts as done.
            ZYL_LOG_WARN(L"Worker thread existed with an unknown exception.");
        }
    }

    WorkerPool* m_pool;
    uint64_t m_index;
    Progress* m_progress = nullptr;
    std::condition_variable m_wake;
    std::mutex m_mutex;
    std::atomic<int32_t> m_stop{0};
    std::shared_ptr<IWorkerTask> m_task;
    std::shared_ptr<std::thread> m_thread;
    int32_t m_number;
    std::atomic<pid_t> m_tid{0};
};

WorkerPool::WorkerPool(uint32_t n, uint32_t waitingPlaces) : m_waitingPlaces(waitingPlaces)
{
    if (n == 0)
        n = 1;
    m_freeWorkers.assign((n + 31) / 32, 0);
    for (uint32_t i = 0; i < n; ++i)
        m_freeWorkers[i / 32] |= 1u << (i % 32);
    m_workers.reserve(n);
    for (uint32_t i = 0; i < n; ++i)
        m_workers.push_back(std::make_unique<WorkerThread>(this, i));
}

WorkerPool::~WorkerPool()
{
    // Before the members a finishing worker still reports to (the mutex, the
    // condition, the counts): each worker stops and joins its thread. All are
    // told first, so that they end side by side.
    for (const std::unique_ptr<WorkerThread>& worker : m_workers)
        worker->requestStop();
    m_workers.clear();
}

bool WorkerPool::launchWorker(const std::shared_ptr<IWorkerTask>& task, bool wait, Progress* parent)
{
    const uint32_t n = static_cast<uint32_t>(m_workers.size());
    if (!wait && m_activeCount.load() >= n)
        return false;
    std::unique_lock<std::mutex> guard(m_mutex);
    // (Tasks wait only while every worker is busy, so the active count
    // reaches n exactly when no worker is free.)
    while (m_activeCount.load() >= n) {
        if (!wait)
            return false;
        if (m_waiting.size() < m_waitingPlaces) {
            m_waiting.emplace_back(task, parent);
            ++m_activeCount;
            ++m_tasksPerProgress[parent];
            return true;
        }
        m_condition.wait_for(guard, kLaunchWait);
    }
    for (uint32_t i = 0; i < n; ++i) {
        uint32_t& word = m_freeWorkers[i / 32];
        const uint32_t bit = 1u << (i % 32);
        if (!(word & bit))
            continue;
        word &= ~bit;
        ++m_activeCount;
        WorkerThread* worker = m_workers[i].get();
        worker->handOver(task, parent);
        ++m_tasksPerProgress[parent];
        if (!worker->started()) {
            try {
                worker->start();
            } catch (...) {
                // No thread will ever finish this task: give the worker back.
                worker->takeBack();
                if (--m_tasksPerProgress[parent] <= 0)
                    m_tasksPerProgress.erase(parent);
                --m_activeCount;
                word |= bit;
                throw;
            }
        }
        return true;
    }
    return false;
}

void WorkerPool::taskFinished(int32_t index)
{
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        Progress* parent = m_workers[index]->progress();
        auto it = m_tasksPerProgress.find(parent);
        if (it != m_tasksPerProgress.end() && --it->second <= 0)
            m_tasksPerProgress.erase(it);
        --m_activeCount;
        ++m_finishedCount;
        if (m_waiting.empty()) {
            m_freeWorkers[index / 32] |= 1u << (index % 32);
        } else {
            // The worker goes on with the first waiting task at once.
            std::pair<std::shared_ptr<IWorkerTask>, Progress*> next = std::move(m_waiting.front());
            m_waiting.pop_front();
            m_workers[index]->handOver(next.first, next.second);
        }
    }
    m_condition.notify_all();
}

void WorkerPool::joinNextTask()
{
    std::unique_lock<std::mutex> guard(m_mutex);
    const uint32_t active = m_activeCount.load();
    const uint32_t target = active <= 1 ? 0 : active - 1;
    while (m_activeCount.load() > target)
        m_condition.wait_for(guard, kJoinWait);
}

void WorkerPool::joinWorkerTasks(Progress* parent)
{
    std::unique_lock<std::mutex> guard(m_mutex);
    while (m_tasksPerProgress.count(parent) != 0)
        m_condition.wait_for(guard, kJoinWait);
}

void WorkerPool::checkWorkerThreadAffinity()
{
    cpu_set_t process;
    CPU_ZERO(&process);
    if (::sched_getaffinity(::getpid(), sizeof process, &process) != 0)
        return;
    for (size_t i = 0; i < m_workers.size(); ++i) {
        std::thread* thread = m_workers[i]->thread();
        if (!thread || !thread->joinable())
            continue;
        const pthread_t handle = thread->native_handle();
        cpu_set_t before;
        CPU_ZERO(&before);
        const bool known = ::pthread_getaffinity_np(handle, sizeof before, &before) == 0;
        ::pthread_setaffinity_np(handle, sizeof process, &process);
        if (known && !CPU_EQUAL(&before, &process)) {
            std::cerr << "\nAHA! " << m_workers[i]->systemId() << " (" << i << "): " << maskNumber(before) << " : "
                      << maskNumber(process) << std::endl;
        }
    }
}

} // namespace zyl
