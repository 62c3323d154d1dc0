#pragma once

#include <cstddef>
#include <utility>

namespace Grafo::Objects {

class Name;

// Counted pointer over the intrusive count of AObject (or any class with
// const AddRef and Release).
template <class T>
class AutoPtr {
public:
    AutoPtr() = default;
    AutoPtr(std::nullptr_t) {}
    AutoPtr(T* p) : m_p(p)
    {
        if (m_p)
            m_p->AddRef();
    }
    AutoPtr(const AutoPtr& o) : AutoPtr(o.m_p) {}
    AutoPtr(AutoPtr&& o) noexcept : m_p(o.m_p) { o.m_p = nullptr; }
    template <class U>
    AutoPtr(const AutoPtr<U>& o) : AutoPtr(o.get())
    {
    }
    ~AutoPtr()
    {
        if (m_p)
            m_p->Release();
    }

    AutoPtr& operator=(const AutoPtr& o)
    {
        reset(o.m_p);
        return *this;
    }
    AutoPtr& operator=(AutoPtr&& o) noexcept
    {
        if (this != &o) {
            T* old = m_p;
            m_p = o.m_p;
            o.m_p = nullptr;
            if (old)
                old->Release();
        }
        return *this;
    }
    AutoPtr& operator=(T* p)
    {
        reset(p);
        return *this;
    }

    // Takes a reference on p before dropping the old one, so p may be the
    // object already held.
    void reset(T* p = nullptr)
    {
        if (p)
            p->AddRef();
        T* old = m_p;
        m_p = p;
        if (old)
            old->Release();
    }

    T* get() const { return m_p; }
    T* operator->() const { return m_p; }
    T& operator*() const { return *m_p; }
    explicit operator bool() const { return m_p != nullptr; }

    friend bool operator==(const AutoPtr& a, const AutoPtr& b) { return a.m_p == b.m_p; }
    friend bool operator!=(const AutoPtr& a, const AutoPtr& b) { return a.m_p != b.m_p; }
    friend bool operator==(const AutoPtr& a, std::nullptr_t) { return !a.m_p; }
    friend bool operator!=(const AutoPtr& a, std::nullptr_t) { return a.m_p != nullptr; }

private:
    T* m_p = nullptr;
};

// The object as T when it answers the interface name and is a T, else null.
template <class T, class U>
T* QueryInterface(U* object, const Name* name)
{
    return object ? dynamic_cast<T*>(object->GetInterface(name)) : nullptr;
}

} // namespace Grafo::Objects
