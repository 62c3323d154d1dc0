#include "Progress.h"

#include <cwchar>
#include <thread>
#include <vector>

#include "Log.h"

namespace zyl {

// A thread's stack of current reports. An entry is a report made on the
// thread or a ThreadContext standing for a report of another thread. Only the
// owning thread pushes, but any thread may remove an entry (a report destroyed
// elsewhere), so every access holds the tree lock.
struct ProgressStack {
    struct Entry {
        Progress* node;                   // set for a report's own entry
        Progress::ThreadContext* context; // set for a context's entry
    };
    std::vector<Entry> entries;

    // The report that new reports on this thread attach to; null for a root.
    Progress* current() const
    {
        if (entries.empty())
            return nullptr;
        const Entry& top = entries.back();
        return top.context ? top.context->m_progress : top.node;
    }

    // Removes the entry; true when it was the top one.
    bool remove(const Progress* node, const Progress::ThreadContext* context)
    {
        for (size_t i = entries.size(); i-- > 0;) {
            if (entries[i].node == node && entries[i].context == context) {
                const bool top = i + 1 == entries.size();
                entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(i));
                return top;
            }
        }
        return false;
    }
};

namespace {

constexpr int64_t kMaxValue = 4294967295LL;

struct ProgressGlobals {
    std::mutex lock;
    Progress::Children roots;
    // The thread that holds the lock through LockProgressInfo, if any.
    std::atomic<std::thread::id> reader{std::thread::id()};
};

ProgressGlobals& globals()
{
    // Made once, never destroyed: reports may outlive static destruction.
    static ProgressGlobals* g = new ProgressGlobals;
    return *g;
}

const Progress::Children& emptyChildren()
{
    static const Progress::Children* empty = new Progress::Children;
    return *empty;
}

thread_local std::shared_ptr<ProgressStack> t_stack;

const std::shared_ptr<ProgressStack>& threadStack()
{
    if (!t_stack)
        t_stack = std::make_shared<ProgressStack>();
    return t_stack;
}

bool isThreadStack(const std::shared_ptr<ProgressStack>& stack)
{
    return t_stack && t_stack == stack;
}

// Holds the tree lock, unless this thread already holds it through
// LockProgressInfo (it then owns the tree and waiting would deadlock).
class TreeLock {
public:
    TreeLock() : m_g(globals())
    {
        m_take = m_g.reader.load() != std::this_thread::get_id();
        if (m_take)
            m_g.lock.lock();
    }
    ~TreeLock()
    {
        if (m_take)
            m_g.lock.unlock();
    }
    TreeLock(const TreeLock&) = delete;
    TreeLock& operator=(const TreeLock&) = delete;

private:
    ProgressGlobals& m_g;
    bool m_take;
};

uint32_t clampTotal(int64_t total)
{
    if (total > kMaxValue)
        ZYL_LOG_ERROR(L"progress value exceeds uint32 range: " << total);
    if (total < 0)
        return 0;
    return total > kMaxValue ? static_cast<uint32_t>(kMaxValue) : static_cast<uint32_t>(total);
}

// hh:mm:ss of whole seconds; hours get more digits when needed.
std::wstring formatDuration(int64_t seconds)
{
    const bool negative = seconds < 0;
    const uint64_t s = negative ? static_cast<uint64_t>(-(seconds + 1)) + 1 : static_cast<uint64_t>(seconds);
    wchar_t buf[64];
    std::swprintf(buf, sizeof buf / sizeof buf[0], L"%ls%02llu:%02llu:%02llu", negative ? L"-" : L"",
                  static_cast<unsigned long long>(s / 3600), static_cast<unsigned long long>(s / 60 % 60),
                  static_cast<unsigned long long>(s % 60));
    return buf;
}

} // namespace

Progress::ThreadContext::ThreadContext(Progress& parent) : m_progress(&parent), m_stack(threadStack())
{
    TreeLock lock;
    m_stack->entries.push_back({nullptr, this});
    parent.m_contexts.insert(this);
}

Progress::ThreadContext::~ThreadContext()
{
    bool inOrder;
    {
        TreeLock lock;
        inOrder = m_stack->remove(nullptr, this) && isThreadStack(m_stack);
        if (m_progress)
            m_progress->m_contexts.erase(this);
    }
    if (!inOrder)
        ZYL_LOG_WARN(L"Progress thread context ended out of order");
}

Progress::Progress(const std::wstring& description, int64_t totalValue, AllowedInterrupt allowed, bool showChildren)
    : m_description(description)
    , m_total(clampTotal(totalValue))
    , m_value(0)
    , m_interrupted(0)
    , m_start(std::chrono::time_point_cast<std::chrono::microseconds>(std::chrono::system_clock::now()))
    , m_parent(nullptr)
    , m_allowed(allowed)
    , m_showChildren(showChildren)
    , m_stack(threadStack())
{
    ProgressGlobals& g = globals();
    TreeLock lock;
    Progress* current = m_stack->current();
    m_stack->entries.push_back({this, nullptr});
    if (current) {
        current->m_children.insert(this);
        m_parent.store(current);
    } else {
        g.roots.insert(this);
    }
}

Progress::~Progress()
{
    ProgressGlobals& g = globals();
    bool inOrder;
    {
        TreeLock lock;
        inOrder = m_stack->remove(this, nullptr) && isThreadStack(m_stack) && m_children.empty() && m_contexts.empty();

        // Unlink from the parent this report was linked to, whatever the
        // thread's stack holds now.
        Progress* parent = m_parent.load();
        if (parent)
            parent->m_children.erase(this);
        else
            g.roots.erase(this);

        // Reports still alive below this one move up to its parent.
        for (Progress* child : m_children) {
            child->m_parent.store(parent);
            if (parent)
                parent->m_children.insert(child);
            else
                g.roots.insert(child);
        }
        m_children.clear();

        // Contexts still standing for this report stand for its parent.
        for (ThreadContext* context : m_contexts) {
            context->m_progress = parent;
            if (parent)
                parent->m_contexts.insert(context);
        }
        m_contexts.clear();
    }
    if (!inOrder)
        ZYL_LOG_WARN(L"Progress report destroyed out of order: " << description());
}

Progress* Progress::parent() const
{
    return m_parent.load();
}

const Progress::Children& Progress::children() const
{
    return m_showChildren ? m_children : emptyChildren();
}

const Progress::Children& Progress::GetRootElements()
{
    return globals().roots;
}

bool Progress::LockProgressInfo()
{
    ProgressGlobals& g = globals();
    // The lock is not recursive: a second try by its holder is a fault of
    // the caller and is warned about. Another thread holding it is the
    // normal case of a watcher that polls while reports come and go; the
    // caller handles the false (it tries again later), so it is no warning.
    if (g.reader.load() == std::this_thread::get_id()) {
        ZYL_LOG_WARN(L"Progress info already locked");
        return false;
    }
    if (!g.lock.try_lock()) {
        ZYL_LOG_TRACE(L"Progress info already locked");
        return false;
    }
    g.reader.store(std::this_thread::get_id());
    return true;
}

void Progress::UnlockProgressInfo()
{
    ProgressGlobals& g = globals();
    if (g.reader.load() != std::this_thread::get_id()) {
        ZYL_LOG_WARN(L"Progress info not locked by this thread");
        return;
    }
    g.reader.store(std::thread::id());
    g.lock.unlock();
}

bool Progress::allowInterrupt() const
{
    return m_allowed == InterruptStop || m_allowed == InterruptCancel;
}

Progress::AllowedInterrupt Progress::allowedInterrupt() const
{
    return m_allowed;
}

void Progress::interrupt()
{
    if (allowInterrupt())
        m_interrupted.exchange(1);
}

bool Progress::isInterrupted() const
{
    return m_interrupted.load(std::memory_order_relaxed) == 1;
}

int64_t Progress::totalValue() const
{
    return m_total;
}

int64_t Progress::value() const
{
    return m_value.load(std::memory_order_relaxed);
}

double Progress::percent() const
{
    if (m_total == 0)
        return 0.0;
    return static_cast<double>(value()) / static_cast<double>(m_total) * 100.0;
}

bool Progress::isFinished() const
{
    if (isInterrupted())
        return false;
    return value() == (m_total == 0 ? 1 : static_cast<int64_t>(m_total));
}

bool Progress::updateValue(int64_t value)
{
    if (value > kMaxValue)
        ZYL_LOG_ERROR(L"progress value exceeds uint32 range: " << value);
    const int64_t upper = m_total == 0 ? 1 : static_cast<int64_t>(m_total);
    const int64_t clamped = value < 0 ? 0 : (value > upper ? upper : value);
    m_value.exchange(static_cast<uint32_t>(clamped));
    return !isInterrupted();
}

bool Progress::finish()
{
    if (isInterrupted())
        return false;
    return updateValue(m_total == 0 ? 1 : static_cast<int64_t>(m_total));
}

std::wstring Progress::description() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_description;
}

void Progress::updateDescription(const std::wstring& description)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_description = description;
}

double Progress::timeElapsed() const
{
    const auto elapsed = std::chrono::system_clock::now() - m_start;
    return static_cast<double>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count()) * 0.001;
}

double Progress::timeRemaining() const
{
    if (isInterrupted() || m_total == 0)
        return -1.0;
    const double p = static_cast<double>(value()) / static_cast<double>(m_total) * 100.0;
    if (p >= 100.0)
        return 0.0;
    if (p < 1.0)
        return -1.0;
    const double e = timeElapsed();
    if (e < 5.0)
        return -1.0;
    const double f = p * 0.01;
    // (2 - f) doubles the linear estimate early on and fades to 1 at the end.
    return e / f * (1.0 - f) * (2.0 - f);
}

std::wstring Progress::timeElapsedString() const
{
    const auto elapsed = std::chrono::system_clock::now() - m_start;
    return formatDuration(std::chrono::duration_cast<std::chrono::seconds>(elapsed).count());
}

std::wstring Progress::timeRemainingString() const
{
    const double r = timeRemaining();
    if (r == 0.0)
        return L"finished;";
    if (r > 0.0)
        return formatDuration(static_cast<int64_t>(r));
    return isInterrupted() ? L"interrupted" : L"calc. ...";
}

} // namespace zyl
