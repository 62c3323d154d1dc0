/*
 * Tests WorkerPool mostly with tasks whose end the test controls: a GateTask reports its worker
 * number and then blocks until release(). A test can so fill the pool, show that a launch or join
 * is still blocked after a short wait, release one task and see which call returns. Calls expected
 * to block run through std::async, and waits on futures that ought to become ready are bounded by
 * kPoolBound. Worker numbers are compared with one read earlier, since numbering goes on from one
 * pool to the next.
 */
#include <gtest/gtest.h>

#include <pthread.h>
#include <sched.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <vector>

#include "Progress.h"
#include "WorkerPool.h"
#include "wexception.h"

using namespace zyl;

namespace {

constexpr auto kPoolBound = std::chrono::seconds(10);

// A task that reports its worker number when it starts and then waits for
// its gate (bounded), optionally throwing when released.
class GateTask : public IWorkerTask {
public:
    // ThrowInt covers a thrown value that is no exception object, which a handler for
    // std::exception would not catch.
    enum Ending { Normal, ThrowW, ThrowStd, ThrowInt };
    // m_gate is made from m_open in the initialiser list, so m_open has to stay declared before
    // it.
    explicit GateTask(Ending ending = Normal) : m_ending(ending), m_gate(m_open.get_future().share()) {}

    void run(int32_t workerNumber) override
    {
        // Reported before the wait, so a test that has the number knows the worker is occupied. A
        // promise takes one value, so each GateTask object serves for a single run.
        m_started.set_value(workerNumber);
        // The limit frees the worker even when release() never comes; the flag lets the test tell
        // that from a proper release.
        if (m_gate.wait_for(kPoolBound) != std::future_status::ready)
            m_gateTimedOut = true;
        switch (m_ending) {
        case ThrowW: throw wexception(L"task failed");
        case ThrowStd: throw std::runtime_error("task failed");
        case ThrowInt: throw 42;
        case Normal: break;
        }
    }

    // Number of the worker that runs the task; -1 when it did not start in time.
    int32_t started()
    {
        if (!m_startedFuture.valid())
            m_startedFuture = m_started.get_future();
        if (m_startedFuture.wait_for(kPoolBound) != std::future_status::ready)
            return -1;
        if (m_number < 0)
            m_number = m_startedFuture.get();
        return m_number;
    }
    // Polls without waiting and leaves the number in the future, so that started() can still fetch
    // it later.
    bool startedYet()
    {
        if (!m_startedFuture.valid())
            m_startedFuture = m_started.get_future();
        return m_number >= 0 || m_startedFuture.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    }
    // May be called once per task, since a second set_value() on the promise throws.
    void release() { m_open.set_value(); }
    bool gateTimedOut() const { return m_gateTimedOut; }

private:
    Ending m_ending;
    std::promise<void> m_open;
    std::shared_future<void> m_gate;
    std::promise<int32_t> m_started;
    std::future<int32_t> m_startedFuture;
    int32_t m_number = -1;
    // Atomic because the worker writes it while the test's thread reads it.
    std::atomic<bool> m_gateTimedOut{false};
};

// Joins every task of the pool within the bound; false on timeout.
bool joinAll(WorkerPool& pool)
{
    const auto end = std::chrono::steady_clock::now() + kPoolBound;
    // joinNextTask() returns after one task, so the pool is asked again after each join until
    // nothing is active.
    while (pool.workerActive()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        pool.joinNextTask();
    }
    return true;
}

} // namespace

TEST(WorkerPool, LowestFreeWorkerFirstAndFullPoolRefusesWithoutWait)
{
    WorkerPool pool(2);
    EXPECT_TRUE(pool.workerAvailable());
    EXPECT_FALSE(pool.workerActive());
    auto t0 = std::make_shared<GateTask>();
    auto t1 = std::make_shared<GateTask>();
    ASSERT_TRUE(pool.launchWorker(t0, false, nullptr));
    // Read instead of assumed to be 0, because the numbers a pool gets depend on other pools.
    const int32_t base = t0->started();
    ASSERT_GE(base, 0);
    ASSERT_TRUE(pool.launchWorker(t1, false, nullptr));
    EXPECT_EQ(t1->started(), base + 1);
    EXPECT_FALSE(pool.workerAvailable());
    EXPECT_TRUE(pool.workerActive());

    auto t2 = std::make_shared<GateTask>();
    // The second argument says whether to wait. Both workers hold gated tasks, so without waiting
    // the launch is refused, and the same task can be launched again below.
    EXPECT_FALSE(pool.launchWorker(t2, false, nullptr));

    // A waiting launch returns once worker 1 is free, and runs there.
    auto launched = std::async(std::launch::async, [&] { return pool.launchWorker(t2, true, nullptr); });
    // Still pending after 150 ms means the launch is blocked, as this pool has no waiting places.
    EXPECT_EQ(launched.wait_for(std::chrono::milliseconds(150)), std::future_status::timeout);
    t1->release();
    ASSERT_EQ(launched.wait_for(kPoolBound), std::future_status::ready);
    EXPECT_TRUE(launched.get());
    // t0 still holds the lowest worker, so the one t1 left is the only place for t2.
    EXPECT_EQ(t2->started(), base + 1);

    t0->release();
    t2->release();
    EXPECT_TRUE(joinAll(pool));
    EXPECT_TRUE(pool.workerFinished());
    EXPECT_TRUE(pool.workerAvailable());
    EXPECT_FALSE(t0->gateTimedOut() || t1->gateTimedOut() || t2->gateTimedOut());
}

TEST(WorkerPool, WaitingPlacesTakeLaunchesWhileAllWorkersAreBusy)
{
    // One worker and two waiting places: one task runs, two are queued, and the next launch has to
    // block.
    WorkerPool pool(1, 2);
    Progress parent(L"parent", 0);
    auto running = std::make_shared<GateTask>();
    auto first = std::make_shared<GateTask>();
    auto second = std::make_shared<GateTask>();
    auto third = std::make_shared<GateTask>();
    ASSERT_TRUE(pool.launchWorker(running, false, nullptr));
    const int32_t worker = running->started();
    ASSERT_GE(worker, 0);

    // Not without waiting; a waiting launch returns at once while a place
    // is free, and the task does not start.
    EXPECT_FALSE(pool.launchWorker(first, false, nullptr));
    // workerFree() asks for an idle worker, whereas workerAvailable() also counts a free waiting
    // place; here they differ.
    EXPECT_FALSE(pool.workerFree());
    EXPECT_TRUE(pool.workerAvailable());
    ASSERT_TRUE(pool.launchWorker(first, true, &parent));
    ASSERT_TRUE(pool.launchWorker(second, true, nullptr));
    EXPECT_FALSE(pool.workerAvailable());
    EXPECT_FALSE(first->startedYet());

    // With the places taken a waiting launch blocks, and a join of the
    // waiting task's parent waits for it.
    auto launched = std::async(std::launch::async, [&] { return pool.launchWorker(third, true, nullptr); });
    auto joinedParent = std::async(std::launch::async, [&] { pool.joinWorkerTasks(&parent); });
    EXPECT_EQ(launched.wait_for(std::chrono::milliseconds(150)), std::future_status::timeout);
    EXPECT_EQ(joinedParent.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout);

    // The worker goes on with the waiting tasks in launch order, by itself;
    // each one it takes frees a place.
    running->release();
    EXPECT_EQ(first->started(), worker);
    ASSERT_EQ(launched.wait_for(kPoolBound), std::future_status::ready);
    EXPECT_TRUE(launched.get());
    // third has taken the place first left, but second was launched earlier and is next. It cannot
    // start while first holds the only worker.
    EXPECT_FALSE(second->startedYet());
    // first has left the queue but is not finished, so the join on its parent must go on waiting.
    EXPECT_EQ(joinedParent.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
    first->release();
    ASSERT_EQ(joinedParent.wait_for(kPoolBound), std::future_status::ready);
    EXPECT_EQ(second->started(), worker);
    second->release();
    EXPECT_EQ(third->started(), worker);
    third->release();
    EXPECT_TRUE(joinAll(pool));
    EXPECT_TRUE(pool.workerAvailable());
    EXPECT_FALSE(running->gateTimedOut() || first->gateTimedOut() || second->gateTimedOut() || third->gateTimedOut());
}

TEST(WorkerPool, JoinsReturnAtOnceWhenNothingRuns)
{
    WorkerPool pool(3);
    Progress* someParent = reinterpret_cast<Progress*>(&pool); // never dereferenced: no task has it
    auto joined = std::async(std::launch::async, [&] {
        pool.joinNextTask();
        pool.joinWorkerTasks(nullptr);
        pool.joinWorkerTasks(someParent);
    });
    EXPECT_EQ(joined.wait_for(kPoolBound), std::future_status::ready);
    // The flag tells that a task has ended; joins that found nothing to wait for must not set it.
    EXPECT_FALSE(pool.workerFinished());
}

TEST(WorkerPool, JoinWorkerTasksWaitsForItsParentOnly)
{
    WorkerPool pool(2);
    Progress parent(L"parent", 0);
    auto withParent = std::make_shared<GateTask>();
    auto without = std::make_shared<GateTask>();
    ASSERT_TRUE(pool.launchWorker(withParent, false, &parent));
    ASSERT_TRUE(pool.launchWorker(without, false, nullptr));
    ASSERT_GE(withParent->started(), 0);
    ASSERT_GE(without->started(), 0);

    // nullptr matches the tasks launched without a parent, not all tasks: this join returns while
    // withParent is still running.
    auto joinNone = std::async(std::launch::async, [&] { pool.joinWorkerTasks(nullptr); });
    auto joinParent = std::async(std::launch::async, [&] { pool.joinWorkerTasks(&parent); });
    without->release();
    EXPECT_EQ(joinNone.wait_for(kPoolBound), std::future_status::ready);
    EXPECT_EQ(joinParent.wait_for(std::chrono::milliseconds(150)), std::future_status::timeout);
    withParent->release();
    EXPECT_EQ(joinParent.wait_for(kPoolBound), std::future_status::ready);
    EXPECT_TRUE(joinAll(pool));
}

TEST(WorkerPool, JoinNextTaskReturnsAfterOneOfSeveralFinishes)
{
    WorkerPool pool(2);
    auto a = std::make_shared<GateTask>();
    auto b = std::make_shared<GateTask>();
    ASSERT_TRUE(pool.launchWorker(a, false, nullptr));
    ASSERT_TRUE(pool.launchWorker(b, false, nullptr));
    ASSERT_GE(a->started(), 0);
    ASSERT_GE(b->started(), 0);
    auto joined = std::async(std::launch::async, [&] { pool.joinNextTask(); });
    // b is released only after the join has been seen waiting, so that b's end is the one it
    // returns for.
    EXPECT_EQ(joined.wait_for(std::chrono::milliseconds(150)), std::future_status::timeout);
    b->release();
    EXPECT_EQ(joined.wait_for(kPoolBound), std::future_status::ready);
    // a is still at its gate, so the join returned for one task and did not wait for the pool to
    // empty.
    EXPECT_TRUE(pool.workerActive());
    a->release();
    EXPECT_TRUE(joinAll(pool));
}

TEST(WorkerPool, ThrowingTaskCountsAsFinishedAndKeepsItsWorker)
{
    const GateTask::Ending endings[] = {GateTask::ThrowW, GateTask::ThrowStd, GateTask::ThrowInt};
    for (GateTask::Ending ending : endings) {
        WorkerPool pool(1);
        Progress parent(L"parent", 0);
        auto failing = std::make_shared<GateTask>(ending);
        ASSERT_TRUE(pool.launchWorker(failing, false, &parent));
        const int32_t number = failing->started();
        ASSERT_GE(number, 0);
        failing->release();
        // Returning here shows that a failed task counts as finished. The exception must be caught
        // on the worker, since one that leaves a thread's start function ends the process.
        pool.joinWorkerTasks(&parent);
        EXPECT_TRUE(joinAll(pool));
        EXPECT_TRUE(pool.workerFinished());
        EXPECT_TRUE(pool.workerAvailable());
        // The pool dropped the task.
        EXPECT_EQ(failing.use_count(), 1);

        // The same worker takes the next task.
        auto next = std::make_shared<GateTask>();
        ASSERT_TRUE(pool.launchWorker(next, true, nullptr));
        EXPECT_EQ(next->started(), number);
        next->release();
        EXPECT_TRUE(joinAll(pool));
        // The flag outlasts the joins and stays set until it is reset here.
        pool.resetWorkerFinished();
        EXPECT_FALSE(pool.workerFinished());
    }
}

TEST(WorkerPool, SecondPoolNumbersItsWorkersAfterTheFirst)
{
    // Gives the number of the worker that takes a task in an idle pool, or -1 when the launch is
    // refused. The task is joined before returning, so the pool is idle again.
    auto firstNumber = [](WorkerPool& pool) {
        auto t = std::make_shared<GateTask>();
        if (!pool.launchWorker(t, false, nullptr))
            return -1;
        const int32_t n = t->started();
        t->release();
        joinAll(pool);
        return n;
    };
    WorkerPool first(3);
    const int32_t k = firstNumber(first);
    ASSERT_GE(k, 0);
    WorkerPool second(2);
    // Only one worker of the first pool was used, yet all three of its numbers are taken: with k =
    // 0 it holds 0 to 2 and the second pool begins at 3.
    EXPECT_EQ(firstNumber(second), k + 3);
}

TEST(WorkerPool, ManyTasksAllRunOnce)
{
    struct Counter : IWorkerTask {
        std::atomic<int>* runs;
        void run(int32_t) override { ++*runs; }
    };
    // Declared outside the pool's block, because the tasks hold a plain pointer to it and it has
    // to outlive the workers.
    std::atomic<int> runs{0};
    {
        WorkerPool pool(4);
        for (int i = 0; i < 200; ++i) {
            auto t = std::make_shared<Counter>();
            t->runs = &runs;
            // 200 tasks meet 4 workers and no waiting places, so the launch has to wait for a free
            // worker. A total under 200 would mean a lost task, one above it a task run twice.
            ASSERT_TRUE(pool.launchWorker(t, true, nullptr));
        }
        EXPECT_TRUE(joinAll(pool));
    }
    EXPECT_EQ(runs.load(), 200);
}

TEST(WorkerPool, AffinityOfStartedWorkersIsResetToTheProcess)
{
    cpu_set_t process;
    CPU_ZERO(&process);
    ASSERT_EQ(sched_getaffinity(0, sizeof process, &process), 0);
    // Picks a processor the process may use; narrowing a thread to one outside its allowed set
    // would fail.
    int first = -1;
    for (int i = 0; i < CPU_SETSIZE && first < 0; ++i)
        if (CPU_ISSET(i, &process))
            first = i;
    ASSERT_GE(first, 0);

    // The two promises fix the order: the task narrows its own thread, the test calls
    // checkWorkerThreadAffinity(), and only after go does the task read its mask. Without go it
    // could read the mask before the reset.
    struct Narrowing : IWorkerTask {
        int cpu;
        std::promise<void> narrowed;
        std::promise<void> go;
        cpu_set_t seen;
        void run(int32_t) override
        {
            cpu_set_t one;
            CPU_ZERO(&one);
            CPU_SET(cpu, &one);
            pthread_setaffinity_np(pthread_self(), sizeof one, &one);
            narrowed.set_value();
            go.get_future().wait_for(kPoolBound);
            CPU_ZERO(&seen);
            pthread_getaffinity_np(pthread_self(), sizeof seen, &seen);
        }
    };
    WorkerPool pool(2);
    pool.checkWorkerThreadAffinity(); // no thread started: nothing to do
    auto task = std::make_shared<Narrowing>();
    task->cpu = first;
    ASSERT_TRUE(pool.launchWorker(task, false, nullptr));
    ASSERT_EQ(task->narrowed.get_future().wait_for(kPoolBound), std::future_status::ready);
    pool.checkWorkerThreadAffinity();
    task->go.set_value();
    EXPECT_TRUE(joinAll(pool));
    // seen is written on the worker, so it is compared only after joinAll() has waited for the
    // task.
    EXPECT_TRUE(CPU_EQUAL(&task->seen, &process));
}

TEST(WorkerPool, ReportsMadeByTheTaskBecomeChildrenOfItsParent)
{
    struct Reporting : IWorkerTask {
        Progress* parentSeen = nullptr;
        void run(int32_t) override
        {
            // Created on the worker's thread without naming a parent, so what parent() returns has
            // to come from the pool. Only the pointer is kept, as child ends with run().
            Progress child(L"child", 0);
            parentSeen = child.parent();
        }
    };
    WorkerPool pool(1);
    Progress parent(L"parent", 0);
    auto task = std::make_shared<Reporting>();
    ASSERT_TRUE(pool.launchWorker(task, false, &parent));
    pool.joinWorkerTasks(&parent);
    EXPECT_EQ(task->parentSeen, &parent);

    // Without a parent the next task's report has none from the pool.
    auto plain = std::make_shared<Reporting>();
    // The pool's only worker ran the first task too, so a parent left behind on its thread would
    // show up here.
    ASSERT_TRUE(pool.launchWorker(plain, true, nullptr));
    pool.joinWorkerTasks(nullptr);
    EXPECT_EQ(plain->parentSeen, nullptr);
}
