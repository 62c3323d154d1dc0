#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tezora_export.h"

namespace tezora {

// Carries x/y pairs from one system into another (x = longitude, y =
// latitude for geographic systems). Made by TzCoordinateSystemFactory.
//
// Threads: PROJ objects are not thread-safe, so each thread that transforms
// gets its own PROJ context and operation, made on its first call and kept
// until the transform is destroyed. Any number of threads may use one
// transform at once without a lock of the caller. The thread that made the
// transform finds its operation without a look-up: a point costs little
// more than PROJ's own call.
class TEZORA_EXPORT TzCoordinateSystemTransform {
public:
    ~TzCoordinateSystemTransform();
    TzCoordinateSystemTransform(const TzCoordinateSystemTransform&) = delete;
    TzCoordinateSystemTransform& operator=(const TzCoordinateSystemTransform&) = delete;

    // Transforms one pair in place; throws TzCoordinateSystemException (the
    // pair unchanged) when the engine cannot.
    void Transform(double& x, double& y) const;

    // Transforms count pairs in place, the i-th at x + i * stride and
    // y + i * stride (stride in bytes). Stops at the first pair that fails
    // and returns its index: the pairs before it are transformed, it and the
    // ones after it are unchanged. Returns count when all succeeded.
    size_t Transform(double* x, double* y, size_t stride, size_t count) const;

private:
    friend class TzCoordinateSystemFactory;
    struct Slot;

    // Between local systems only the unit scales.
    explicit TzCoordinateSystemTransform(double localScale);
    // Between two PROJ systems; first is the calling thread's operation.
    TzCoordinateSystemTransform(std::string source, std::string target, std::unique_ptr<Slot> first);

    // Null when PROJ has no operation from source to target.
    static std::shared_ptr<TzCoordinateSystemTransform> Make(const std::string& source, const std::string& target);

    Slot& slotOfThisThread() const;
    // The calling thread's operation: the first slot on the thread that
    // made it, otherwise slotOfThisThread().
    Slot& slot() const;
    static std::unique_ptr<Slot> makeSlot(const std::string& source, const std::string& target);

    const uint64_t m_serial;
    const bool m_local;
    const double m_localScale = 1.0;
    const std::string m_source;
    const std::string m_target;
    // The slot made with the transform and its thread (empty for local
    // transforms); read without a lock, never changed after construction.
    Slot* const m_firstSlot = nullptr;
    const std::thread::id m_firstThread;
    mutable std::mutex m_slotsLock;
    mutable std::vector<std::unique_ptr<Slot>> m_slots;
};

} // namespace tezora
