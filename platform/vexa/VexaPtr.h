#pragma once

#include <cstddef>
#include <utility>

// Holds one reference to an object of the data access layer and releases it
// when it goes. Construct from a pointer that already carries a reference
// (what a factory or accessor returns); use VexaPtr::Share to add one.
template <class T>
class VexaPtr {
public:
    VexaPtr() = default;
    VexaPtr(std::nullptr_t) {}
    // Explicit, so that a pointer is never adopted by accident: a borrowed
    // pointer handed over implicitly would be released once too often.
    explicit VexaPtr(T* adopted) : m_p(adopted) {}
    VexaPtr(VexaPtr const& other) : m_p(other.m_p)
    {
        if (m_p)
            m_p->AddRef();
    }
    VexaPtr(VexaPtr&& other) noexcept : m_p(other.m_p) { other.m_p = nullptr; }
    ~VexaPtr()
    {
        if (m_p)
            m_p->Release();
    }
    VexaPtr& operator=(VexaPtr other) noexcept
    {
        std::swap(m_p, other.m_p);
        return *this;
    }

    // A holder that adds its own reference to p.
    static VexaPtr Share(T* p)
    {
        if (p)
            p->AddRef();
        return VexaPtr(p);
    }

    T* get() const { return m_p; }
    T* operator->() const { return m_p; }
    T& operator*() const { return *m_p; }
    explicit operator bool() const { return m_p != nullptr; }

    // Hands the reference to the caller.
    T* Detach()
    {
        T* p = m_p;
        m_p = nullptr;
        return p;
    }
    // A new reference for the caller; the holder keeps its own.
    T* Copy() const
    {
        if (m_p)
            m_p->AddRef();
        return m_p;
    }

private:
    T* m_p = nullptr;
};
