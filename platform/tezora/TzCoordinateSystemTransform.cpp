#include "TzCoordinateSystemTransform.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#include "TzCoordinateSystemException.h"
#include "TzProjContext.h"

namespace tezora {

struct TzCoordinateSystemTransform::Slot {
    std::thread::id thread;
    PJ_CONTEXT* ctx = nullptr;
    PJ* op = nullptr;
    ~Slot()
    {
        proj_destroy(op);
        proj_context_destroy(ctx);
    }
};

namespace {

std::atomic<uint64_t> nextSerial{1};

// Per thread, the slots of the last few transforms it used. Keys are
// transform serials, which are never reused, so an entry of a destroyed
// transform is never looked up again.
struct SlotCache {
    static constexpr int Size = 4;
    uint64_t serial[Size] = {};
    void* slot[Size] = {};
    int next = 0;
};
thread_local SlotCache slotCache;

bool failed(double x, double y)
{
    return x == HUGE_VAL || y == HUGE_VAL || std::isnan(x) || std::isnan(y);
}

} // namespace

TzCoordinateSystemTransform::TzCoordinateSystemTransform(double localScale)
    : m_serial(nextSerial++)
    , m_local(true)
    , m_localScale(localScale)
{
}

TzCoordinateSystemTransform::TzCoordinateSystemTransform(std::string source, std::string target,
                                                         std::unique_ptr<Slot> first)
    : m_serial(nextSerial++)
    , m_local(false)
    , m_source(std::move(source))
    , m_target(std::move(target))
    , m_firstSlot(first.get())
    , m_firstThread(first->thread)
{
    m_slots.push_back(std::move(first));
}

TzCoordinateSystemTransform::~TzCoordinateSystemTransform() = default;

std::unique_ptr<TzCoordinateSystemTransform::Slot> TzCoordinateSystemTransform::makeSlot(const std::string& source,
                                                                                         const std::string& target)
{
    auto slot = std::make_unique<Slot>();
    slot->thread = std::this_thread::get_id();
    slot->ctx = TzProjContext::CreateDetached();
    TzPjPtr src(proj_create(slot->ctx, source.c_str()));
    TzPjPtr dst(proj_create(slot->ctx, target.c_str()));
    TzPjPtr op(src && dst ? proj_create_crs_to_crs_from_pj(slot->ctx, src.get(), dst.get(), nullptr, nullptr)
                          : nullptr);
    if (op)
        slot->op = proj_normalize_for_visualization(slot->ctx, op.get());
    if (!slot->op)
        return nullptr;
    return slot;
}

std::shared_ptr<TzCoordinateSystemTransform> TzCoordinateSystemTransform::Make(const std::string& source,
                                                                               const std::string& target)
{
    std::unique_ptr<Slot> slot = makeSlot(source, target);
    if (!slot)
        return nullptr;
    return std::shared_ptr<TzCoordinateSystemTransform>(
        new TzCoordinateSystemTransform(source, target, std::move(slot)));
}

TzCoordinateSystemTransform::Slot& TzCoordinateSystemTransform::slotOfThisThread() const
{
    SlotCache& cache = slotCache;
    for (int i = 0; i < SlotCache::Size; ++i)
        if (cache.serial[i] == m_serial)
            return *static_cast<Slot*>(cache.slot[i]);

    Slot* found = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_slotsLock);
        const std::thread::id self = std::this_thread::get_id();
        for (const auto& s : m_slots)
            if (s->thread == self)
                found = s.get();
    }
    if (!found) {
        // Made outside the lock: creating an operation reads PROJ's database.
        std::unique_ptr<Slot> slot = makeSlot(m_source, m_target);
        if (!slot)
            throw TzCoordinateSystemException("The transformation could not be set up on this thread",
                                              m_source + " -> " + m_target);
        found = slot.get();
        std::lock_guard<std::mutex> lock(m_slotsLock);
        m_slots.push_back(std::move(slot));
    }
    cache.serial[cache.next] = m_serial;
    cache.slot[cache.next] = found;
    cache.next = (cache.next + 1) % SlotCache::Size;
    return *found;
}

TzCoordinateSystemTransform::Slot& TzCoordinateSystemTransform::slot() const
{
    // A thread id is reused only after its thread has ended, so a new
    // thread that gets the first one's id never shares the slot with it.
    if (m_firstSlot && std::this_thread::get_id() == m_firstThread)
        return *m_firstSlot;
    return slotOfThisThread();
}

void TzCoordinateSystemTransform::Transform(double& x, double& y) const
{
    if (m_local) {
        x *= m_localScale;
        y *= m_localScale;
        return;
    }
    Slot& slot = this->slot();
    // A failure shows in the result; its reason is the context's error,
    // read right after it.
    PJ_COORD c;
    c.v[0] = x;
    c.v[1] = y;
    c.v[2] = 0;
    c.v[3] = 0;
    c = proj_trans(slot.op, PJ_FWD, c);
    if (failed(c.xy.x, c.xy.y))
        throw TzCoordinateSystemException("The point could not be transformed", TzProjContext::LastError(slot.ctx));
    x = c.xy.x;
    y = c.xy.y;
}

size_t TzCoordinateSystemTransform::Transform(double* x, double* y, size_t stride, size_t count) const
{
    auto px = [&](size_t i) -> double& { return *reinterpret_cast<double*>(reinterpret_cast<char*>(x) + i * stride); };
    auto py = [&](size_t i) -> double& { return *reinterpret_cast<double*>(reinterpret_cast<char*>(y) + i * stride); };
    if (m_local) {
        for (size_t i = 0; i < count; ++i) {
            px(i) *= m_localScale;
            py(i) *= m_localScale;
        }
        return count;
    }
    if (count == 0)
        return 0;
    Slot& slot = this->slot();

    // PROJ transforms a batch through; a failing pair comes back as HUGE_VAL
    // while the ones after it are transformed too. The originals of each
    // chunk are kept so that the pairs from the failure on can be restored.
    constexpr size_t Chunk = 256;
    double keepX[Chunk], keepY[Chunk];
    for (size_t base = 0; base < count; base += Chunk) {
        const size_t n = std::min(Chunk, count - base);
        for (size_t i = 0; i < n; ++i) {
            keepX[i] = px(base + i);
            keepY[i] = py(base + i);
        }
        proj_errno_reset(slot.op);
        proj_trans_generic(slot.op, PJ_FWD, &px(base), stride, n, &py(base), stride, n, nullptr, 0, 0, nullptr, 0, 0);
        for (size_t i = 0; i < n; ++i) {
            if (!failed(px(base + i), py(base + i)))
                continue;
            for (size_t j = i; j < n; ++j) {
                px(base + j) = keepX[j];
                py(base + j) = keepY[j];
            }
            return base + i;
        }
    }
    return count;
}

} // namespace tezora
