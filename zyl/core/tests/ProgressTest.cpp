/*
 * Exercises the progress report tree by building real reports and checking links, values, times
 * and log messages. A new report links itself under the innermost live report of its thread, or
 * becomes a root if there is none, so declaration order and scopes decide the tree in each test.
 * Worker threads join a tree through a ThreadContext, and a watcher reads it between
 * LockProgressInfo and UnlockProgressInfo. Tests with threads use promises or joins where they
 * need steps in a fixed order. Log messages are checked by putting a LogCapture in place before
 * the calls that should write them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "LogCapture.h"
#include "Progress.h"

namespace zyl {

// Moves a report's start time back, so that time estimates can be tested
// without waiting.
struct ProgressTestAccess {
    // Calls add up: ageing by 4 and then by 6 seconds makes the report ten seconds old, plus the
    // real run time. Fractions finer than a microsecond are cut off.
    static void age(Progress& p, double seconds)
    {
        p.m_start -= std::chrono::microseconds(static_cast<int64_t>(seconds * 1e6));
    }
};

} // namespace zyl

using zyl::Progress;
using zyl::ProgressTestAccess;

namespace {

// Compares addresses without dereferencing p, so it may be asked about a report that is already
// destroyed. It takes no lock itself; the caller must hold it if other threads can change the
// tree.
bool isRoot(const Progress* p)
{
    const auto& roots = Progress::GetRootElements();
    return roots.count(const_cast<Progress*>(p)) != 0;
}

bool hasChild(const Progress& parent, const Progress* child)
{
    return parent.children().count(const_cast<Progress*>(child)) != 0;
}

// Counts messages that have exactly this level, not this level or above. The call rfind(prefix, 0)
// can match at position 0 alone, which makes it a test for how the message starts.
int countMessages(const zyltest::LogCapture& log, const std::string& prefix, int level)
{
    int n = 0;
    for (const auto& e : log.events())
        if (e.level == level && e.message.rfind(prefix, 0) == 0)
            ++n;
    return n;
}

} // namespace

TEST(ProgressTest, NestedReportsFormATreeOnOneThread)
{
    Progress root(L"import", 10);
    EXPECT_EQ(root.parent(), nullptr);
    EXPECT_TRUE(isRoot(&root));
    {
        Progress child(L"class", 5);
        EXPECT_EQ(child.parent(), &root);
        EXPECT_TRUE(hasChild(root, &child));
        EXPECT_FALSE(isRoot(&child));
        {
            Progress grandChild(L"feature", 1);
            EXPECT_EQ(grandChild.parent(), &child);
        }
        // The inner scope has ended, so the grandchild has unlinked itself and child is the
        // innermost report again; sibling therefore goes under child, not under root.
        EXPECT_TRUE(child.children().empty());
        Progress sibling(L"sibling", 1);
        EXPECT_EQ(sibling.parent(), &child);
    }
    EXPECT_TRUE(root.children().empty());
    // With child and sibling gone, the thread's current report has fallen back to root.
    Progress second(L"second", 1);
    EXPECT_EQ(second.parent(), &root);
}

TEST(ProgressTest, RootLeavesTheRootSetWhenDestroyed)
{
    // Just the address outlives the scope. It is looked up in the root set afterwards and never
    // followed.
    const Progress* address;
    {
        Progress root(L"root", 1);
        address = &root;
        EXPECT_TRUE(isRoot(address));
    }
    EXPECT_FALSE(isRoot(address));
}

TEST(ProgressTest, HiddenChildrenAreStillLinked)
{
    // The last argument hides children from the list while their link upwards stays: child knows
    // its parent, yet children() is empty. Code that walks down from the roots does not meet such
    // a child.
    Progress root(L"root", 1, Progress::InterruptCancel, false);
    Progress child(L"child", 1);
    EXPECT_TRUE(root.children().empty());
    EXPECT_EQ(child.parent(), &root);
}

TEST(ProgressTest, ZeroTotalIsOpenSizedWork)
{
    // A total of 0 leaves no ratio to compute, so percent stays 0 and no time can be estimated.
    // The value can still step from 0 to 1: updateValue(5) ends at 1, and so does finish() on q.
    Progress p(L"open", 0);
    EXPECT_EQ(p.percent(), 0.0);
    EXPECT_EQ(p.timeRemaining(), -1.0);
    EXPECT_EQ(p.timeRemainingString(), L"calc. ...");
    EXPECT_TRUE(p.updateValue(5));
    EXPECT_EQ(p.value(), 1);
    Progress q(L"open2", 0);
    EXPECT_FALSE(q.isFinished());
    EXPECT_TRUE(q.finish());
    EXPECT_TRUE(q.isFinished());
    EXPECT_EQ(q.value(), 1);
}

TEST(ProgressTest, ValuesAreClampedToTheTotal)
{
    // Values outside 0 to 10 are pulled to the nearer end: -3 is held as 0 and 25 as 10, which
    // also counts as finished. The update still returns true, since that result speaks of
    // interrupts and not of clamping.
    Progress p(L"ten", 10);
    EXPECT_EQ(p.totalValue(), 10);
    EXPECT_TRUE(p.updateValue(-3));
    EXPECT_EQ(p.value(), 0);
    EXPECT_TRUE(p.updateValue(4));
    EXPECT_DOUBLE_EQ(p.percent(), 40.0);
    EXPECT_FALSE(p.isFinished());
    EXPECT_TRUE(p.updateValue(25));
    EXPECT_EQ(p.value(), 10);
    EXPECT_TRUE(p.isFinished());

    // Capturing starts after the ordinary clamps, so the count of one belongs to the value beyond
    // 4294967295 alone.
    zyltest::LogCapture log;
    EXPECT_TRUE(p.updateValue(5000000000LL));
    EXPECT_EQ(p.value(), 10);
    ASSERT_EQ(log.events().size(), 1u);
    EXPECT_EQ(log.events()[0].level, zyl::LogLevel::Error);
    EXPECT_EQ(log.events()[0].message, "progress value exceeds uint32 range: 5000000000");
}

TEST(ProgressTest, TotalsAreClampedToUnsigned32Bits)
{
    zyltest::LogCapture log;
    Progress big(L"big", 5000000000LL);
    // The total is cut to the largest 32-bit value, not wrapped; wrapping 5000000000 would leave
    // 705032704.
    EXPECT_EQ(big.totalValue(), 4294967295LL);
    EXPECT_EQ(countMessages(log, "progress value exceeds uint32 range: 5000000000", zyl::LogLevel::Error), 1);
    Progress negative(L"negative", -7);
    EXPECT_EQ(negative.totalValue(), 0);
    // Still the one message from the big total: a negative total becomes 0 silently.
    EXPECT_EQ(log.events().size(), 1u);
}

TEST(ProgressTest, InterruptAffectsOnlyTheNode)
{
    // Three nested reports, with the middle one interrupted, show that the flag spreads neither up
    // to the parent nor down to the child.
    Progress parent(L"parent", 10);
    Progress p(L"cancellable", 10, Progress::InterruptCancel);
    Progress child(L"child", 10);
    EXPECT_TRUE(p.allowInterrupt());
    EXPECT_EQ(p.allowedInterrupt(), Progress::InterruptCancel);
    p.updateValue(3);
    p.interrupt();
    EXPECT_TRUE(p.isInterrupted());
    // The false result is how a producer learns that it should stop. The new value is stored all
    // the same, so 3 becomes 7, whereas finish() below leaves the 7 alone instead of raising it to
    // 10.
    EXPECT_FALSE(p.updateValue(7));
    EXPECT_EQ(p.value(), 7);
    EXPECT_FALSE(p.finish());
    EXPECT_EQ(p.value(), 7);
    EXPECT_FALSE(p.isFinished());
    EXPECT_EQ(p.timeRemaining(), -1.0);
    EXPECT_EQ(p.timeRemainingString(), L"interrupted");
    EXPECT_FALSE(parent.isInterrupted());
    EXPECT_FALSE(child.isInterrupted());
}

TEST(ProgressTest, InterruptKinds)
{
    // A report made with NoInterrupt ignores interrupt() altogether, so its flag stays clear and
    // its producer is not told to stop.
    Progress none(L"none", 1, Progress::NoInterrupt);
    EXPECT_FALSE(none.allowInterrupt());
    none.interrupt();
    EXPECT_FALSE(none.isInterrupted());
    Progress stop(L"stop", 1, Progress::InterruptStop);
    EXPECT_TRUE(stop.allowInterrupt());
    stop.interrupt();
    EXPECT_TRUE(stop.isInterrupted());
}

TEST(ProgressTest, DescriptionCanChange)
{
    Progress p(L"first", 1);
    EXPECT_EQ(p.description(), L"first");
    p.updateDescription(L"second \u00fc");
    EXPECT_EQ(p.description(), L"second \u00fc");
}

TEST(ProgressTest, RemainingTimeEstimate)
{
    Progress p(L"half", 100);
    p.updateValue(50);
    ProgressTestAccess::age(p, 4.0);
    // Half the work is done, but four seconds are too short a time to base an estimate on.
    EXPECT_EQ(p.timeRemaining(), -1.0);
    EXPECT_EQ(p.timeRemainingString(), L"calc. ...");

    ProgressTestAccess::age(p, 6.0); // 10 s in all
    // 10 / 0.5 * 0.5 * 1.5
    EXPECT_NEAR(p.timeRemaining(), 15.0, 0.05);
    // Half the work in 10 s means 20 s in all and 10 s to go, raised by half to 15. The run time
    // of the test adds a little to that, hence the tolerance above; the text drops the fraction.
    EXPECT_EQ(p.timeRemainingString(), L"00:00:15");
    EXPECT_NEAR(p.timeElapsed(), 10.0, 0.05);

    p.updateValue(0);
    EXPECT_EQ(p.timeRemaining(), -1.0); // below one percent
    // Complete work has its own answer, 0 seconds instead of the -1 that stands for no estimate.
    // The semicolon is part of the text.
    p.updateValue(100);
    EXPECT_EQ(p.timeRemaining(), 0.0);
    EXPECT_EQ(p.timeRemainingString(), L"finished;");
}

TEST(ProgressTest, ElapsedTimeText)
{
    Progress p(L"old", 1);
    EXPECT_EQ(p.timeElapsedString(), L"00:00:00");
    // 3723.4 s are 1 h, 2 min and 3 s, with the fraction dropped. The further 100 hours below show
    // that hours neither wrap at 24 nor stay at two digits.
    ProgressTestAccess::age(p, 3723.4);
    EXPECT_EQ(p.timeElapsedString(), L"01:02:03");
    ProgressTestAccess::age(p, 100 * 3600.0);
    EXPECT_EQ(p.timeElapsedString(), L"101:02:03");
}

TEST(ProgressTest, LockFailsWhileAnotherThreadHoldsIt)
{
    zyltest::LogCapture log;
    ASSERT_TRUE(Progress::LockProgressInfo());
    // Starts as true so that the false expected below must come from the worker's call. That call
    // has to return at once: if it waited for the lock, the join would never end.
    bool other = true;
    std::thread([&] { other = Progress::LockProgressInfo(); }).join();
    EXPECT_FALSE(other);
    // A watcher that meets the lock held tries again later: no warning.
    EXPECT_EQ(countMessages(log, "Progress info already locked", zyl::LogLevel::Warn), 0);
    EXPECT_EQ(countMessages(log, "Progress info already locked", zyl::LogLevel::Trace), 1);
    // Not recursive either; a second try by the holder is the caller's
    // fault and is warned about.
    EXPECT_FALSE(Progress::LockProgressInfo());
    // One unlock is enough, because the holder's refused second try did not count as another hold.
    // The worker below proves that the lock is free.
    Progress::UnlockProgressInfo();
    EXPECT_EQ(countMessages(log, "Progress info already locked", zyl::LogLevel::Warn), 1);

    std::thread([&] {
        other = Progress::LockProgressInfo();
        // The worker has to give the lock back itself, since an unlock from any other thread is
        // ignored.
        if (other)
            Progress::UnlockProgressInfo();
    }).join();
    EXPECT_TRUE(other);
}

TEST(ProgressTest, HolderOfTheLockMayStillMakeReports)
{
    ASSERT_TRUE(Progress::LockProgressInfo());
    {
        // Both the constructor and the destructor of p change the tree while this thread holds the
        // lock. They must notice that, for waiting on a lock their own thread holds would hang the
        // test.
        Progress p(L"made while locked", 1);
        EXPECT_TRUE(isRoot(&p));
    }
    Progress::UnlockProgressInfo();
}

TEST(ProgressTest, UnlockByAThreadThatDoesNotHoldTheLockIsIgnored)
{
    zyltest::LogCapture log;
    ASSERT_TRUE(Progress::LockProgressInfo());
    // This unlock must have no effect but a warning. The next thread shows that the lock is still
    // held, and the count of one shows that the real holder's unlock does not warn.
    std::thread([] { Progress::UnlockProgressInfo(); }).join();
    bool other = true;
    std::thread([&] { other = Progress::LockProgressInfo(); }).join();
    EXPECT_FALSE(other);
    Progress::UnlockProgressInfo();
    EXPECT_EQ(countMessages(log, "Progress info not locked by this thread", zyl::LogLevel::Warn), 1);
}

TEST(ProgressTest, ThreadContextCarriesTheParentIntoAWorker)
{
    Progress parent(L"parent", 2);
    // Both pointers start with the opposite of what is expected, so a worker that failed to set
    // them could not pass.
    Progress* seenParent = nullptr;
    Progress* afterContext = &parent;
    std::thread([&] {
        {
            Progress::ThreadContext context(parent);
            Progress child(L"worker child", 1);
            seenParent = child.parent();
            Progress grandChild(L"worker grandchild", 1);
            EXPECT_EQ(grandChild.parent(), &child);
        }
        // The context has ended and the worker has no reports of its own left, so this one becomes
        // a root.
        Progress alone(L"after the context", 1);
        afterContext = alone.parent();
    }).join();
    EXPECT_EQ(seenParent, &parent);
    EXPECT_EQ(afterContext, nullptr);
    EXPECT_TRUE(parent.children().empty());
}

// Workers report under one parent while a reader polls the tree with the
// non-waiting lock, as the progress window does.
TEST(ProgressTest, WorkersAndPollingReaderShareTheTree)
{
    // Six tasks with 200 items each create and destroy 1200 short-lived reports, so the tree keeps
    // changing while the reader walks it.
    constexpr int kWorkers = 6;
    constexpr int kItems = 200;
    Progress parent(L"batch", kWorkers);
    std::atomic<bool> done{false};
    std::atomic<int> polls{0};

    std::thread reader([&] {
        while (!done.load()) {
            // A refused lock is normal here; the loop goes round and looks at done again.
            if (!Progress::LockProgressInfo())
                continue;
            // Walk every root and all its descendants, reading what the
            // window shows.
            std::vector<Progress*> todo(Progress::GetRootElements().begin(), Progress::GetRootElements().end());
            while (!todo.empty()) {
                Progress* p = todo.back();
                todo.pop_back();
                (void)p->description();
                (void)p->percent();
                (void)p->isFinished();
                (void)p->isInterrupted();
                for (Progress* c : p->children()) {
                    EXPECT_EQ(c->parent(), p);
                    todo.push_back(c);
                }
            }
            Progress::UnlockProgressInfo();
            ++polls;
            std::this_thread::yield();
        }
    });

    std::vector<std::thread> workers;
    std::atomic<int> wrongParents{0};
    for (int w = 0; w < kWorkers; ++w) {
        // The index w is copied because the loop variable changes while the thread runs; the rest
        // is shared by reference and outlives the joins.
        workers.emplace_back([&, w] {
            Progress::ThreadContext context(parent);
            Progress task(L"task " + std::to_wstring(w), kItems);
            if (task.parent() != &parent)
                ++wrongParents;
            for (int i = 0; i < kItems; ++i) {
                Progress item(L"item", 1);
                if (item.parent() != &task)
                    ++wrongParents;
                item.updateDescription(L"item " + std::to_wstring(i));
                item.finish();
                task.updateValue(i + 1);
            }
            task.finish();
        });
    }
    for (auto& t : workers)
        t.join();
    // Set after the workers are joined, so the reader polls during their whole run. The reader is
    // joined before parent is inspected without the lock.
    done = true;
    reader.join();

    EXPECT_EQ(wrongParents.load(), 0);
    // Without this check the test would also pass if the reader never got the lock.
    EXPECT_GT(polls.load(), 0);
    EXPECT_TRUE(parent.children().empty());
}

TEST(ProgressTest, InterruptFromAnotherThreadStopsTheProducer)
{
    Progress parent(L"parent", 1);
    std::promise<Progress*> started;
    auto startedFuture = started.get_future();
    std::atomic<bool> stopped{false};
    std::thread worker([&] {
        Progress::ThreadContext context(parent);
        Progress task(L"long task", 1000000);
        // Handed over once the report is built and linked, so the main thread can find it under
        // parent.
        started.set_value(&task);
        // The bound merely ends the test if no interrupt arrives. The remainder keeps the value
        // within 0 to 999999, below the total.
        for (int64_t i = 0; i < 100000000; ++i) {
            if (!task.updateValue(i % 1000000)) {
                stopped = true;
                break;
            }
            std::this_thread::yield();
        }
    });
    Progress* task = startedFuture.get();
    ASSERT_TRUE(Progress::LockProgressInfo());
    ASSERT_TRUE(hasChild(parent, task));
    for (Progress* c : parent.children())
        c->interrupt();
    // Released before the join, so that the worker can unlink its report and end.
    Progress::UnlockProgressInfo();
    worker.join();
    EXPECT_TRUE(stopped.load());
    EXPECT_FALSE(parent.isInterrupted());
}

TEST(ProgressTest, ParentDestroyedFirstHandsChildrenToItsParent)
{
    zyltest::LogCapture log;
    Progress grand(L"grand", 1);
    // Held by pointer so that it can be destroyed while child, declared later, is still alive.
    auto middle = std::make_unique<Progress>(L"middle", 1);
    Progress child(L"child", 1);
    ASSERT_EQ(child.parent(), middle.get());
    middle.reset();
    EXPECT_EQ(child.parent(), &grand);
    EXPECT_TRUE(hasChild(grand, &child));
    EXPECT_EQ(countMessages(log, "Progress report destroyed out of order: middle", zyl::LogLevel::Warn), 1);
    // New reports on this thread attach to the innermost report alive.
    Progress next(L"next", 1);
    // Removing middle took just that entry from the thread's stack; child is still on top, so next
    // goes under child and not under grand.
    EXPECT_EQ(next.parent(), &child);
}

TEST(ProgressTest, RootDestroyedFirstMakesChildrenRoots)
{
    auto root = std::make_unique<Progress>(L"root", 1);
    const Progress* rootAddress = root.get();
    auto child = std::make_unique<Progress>(L"child", 1);
    // There is no grandparent to take the child over, so it moves into the root set and must leave
    // that set itself later.
    root.reset();
    EXPECT_EQ(child->parent(), nullptr);
    EXPECT_TRUE(isRoot(child.get()));
    EXPECT_FALSE(isRoot(rootAddress));
    const Progress* childAddress = child.get();
    child.reset();
    EXPECT_FALSE(isRoot(childAddress));
}

TEST(ProgressTest, ReportDestroyedOnAnotherThreadUnlinksFromItsOwnParent)
{
    Progress parent(L"parent on main", 1);
    std::unique_ptr<Progress> moved;
    Progress* laterParent = &parent;
    std::promise<void> handedOver, destroyed;
    auto handedOverFuture = handedOver.get_future();
    auto destroyedFuture = destroyed.get_future();

    std::thread worker([&] {
        {
            Progress::ThreadContext context(parent);
            moved = std::make_unique<Progress>(L"made on worker", 1);
            // Setting the promise also makes the write to moved visible to the main thread, which
            // waits for it before reading the pointer.
            handedOver.set_value();
            destroyedFuture.wait();
            // The destroyed report is gone from this thread's stack: the
            // context's report is current again.
            Progress again(L"again", 1);
            EXPECT_EQ(again.parent(), &parent);
        }
        Progress after(L"after", 1);
        laterParent = after.parent();
    });
    handedOverFuture.wait();
    EXPECT_EQ(moved->parent(), &parent);
    // Destroyed here, on the main thread, whose own stack has other reports.
    Progress mainChild(L"main child", 1);
    // The report is removed by identity and not as the top of a stack: mainChild, the innermost
    // report here, must survive. The worker is still waiting, so its next report cannot be in the
    // count of one.
    moved.reset();
    EXPECT_EQ(parent.children().size(), 1u);
    EXPECT_TRUE(hasChild(parent, &mainChild));
    destroyed.set_value();
    worker.join();
    EXPECT_EQ(laterParent, nullptr);
}

TEST(ProgressTest, ContextOutlivingItsReportStandsForTheReportsParent)
{
    Progress top(L"top", 1);
    auto parent = std::make_unique<Progress>(L"parent", 1);
    std::promise<void> contextMade, parentGone;
    auto contextMadeFuture = contextMade.get_future();
    auto parentGoneFuture = parentGone.get_future();
    Progress* seen = nullptr;
    Progress* stolen = parent.get();

    std::thread worker([&] {
        // The pointer is followed here, before the main thread is told to go on and destroy the
        // report. The context then outlives it, and a later child must land under top instead of a
        // dead parent.
        Progress::ThreadContext context(*stolen);
        contextMade.set_value();
        parentGoneFuture.wait();
        Progress child(L"child", 1);
        seen = child.parent();
    });
    contextMadeFuture.wait();
    parent.reset();
    parentGone.set_value();
    worker.join();
    EXPECT_EQ(seen, &top);
    EXPECT_TRUE(top.children().empty());
}
