#pragma once

#include <atomic>

#include "tezora_export.h"

namespace tezora {

// Base of the engine's reference-counted objects: the count starts at 1 for
// the creator; Release deletes the object at zero.
class TEZORA_EXPORT TzDisposable {
public:
    TzDisposable(const TzDisposable&) = delete;
    TzDisposable& operator=(const TzDisposable&) = delete;

    int AddRef() { return ++m_refs; }
    int Release()
    {
        int left = --m_refs;
        if (left == 0)
            delete this;
        return left;
    }
    int GetRefCount() const { return m_refs; }

protected:
    TzDisposable() = default;
    virtual ~TzDisposable();

private:
    std::atomic<int> m_refs{1};
};

// Holds one reference. Ptr<T>(p) adopts the reference p came with; copies add
// references.
template <class T>
class Ptr {
public:
    Ptr() = default;
    Ptr(T* p) : m_p(p) {}
    Ptr(const Ptr& o) : m_p(o.m_p)
    {
        if (m_p)
            m_p->AddRef();
    }
    Ptr(Ptr&& o) noexcept : m_p(o.m_p) { o.m_p = nullptr; }
    ~Ptr()
    {
        if (m_p)
            m_p->Release();
    }
    Ptr& operator=(Ptr o)
    {
        std::swap(m_p, o.m_p);
        return *this;
    }
    T* operator->() const { return m_p; }
    T& operator*() const { return *m_p; }
    T* p() const { return m_p; }
    explicit operator bool() const { return m_p != nullptr; }
    bool operator!() const { return m_p == nullptr; }
    // Hands the reference to the caller.
    T* Detach()
    {
        T* p = m_p;
        m_p = nullptr;
        return p;
    }

private:
    T* m_p = nullptr;
};

} // namespace tezora
