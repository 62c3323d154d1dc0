#pragma once

#include <string>

#include "IEnumerate.h"
#include "IEnumeration.h"

namespace zyl {

// Adapters between the sink and source interfaces and containers on the
// caller's side. Each keeps a pointer to its target, which the caller owns
// and which must outlive the adapter.

template <typename T, typename C>
class EnumerateIntoPushBackContainer : public IEnumerate<T> {
public:
    explicit EnumerateIntoPushBackContainer(C& c) : m_c(&c) {}
    bool operator()(const T& item) override
    {
        m_c->push_back(item);
        return true;
    }

private:
    C* m_c;
};

template <typename T, typename C>
class EnumerateIntoInsertContainer : public IEnumerate<T> {
public:
    explicit EnumerateIntoInsertContainer(C& c) : m_c(&c) {}
    bool operator()(const T& item) override
    {
        m_c->insert(item);
        return true;
    }

private:
    C* m_c;
};

// Wide C strings into a container of std::wstring; null gives "".
template <typename C>
class EnumerateIntoStdWStringPushBackContainer : public IEnumerate<const wchar_t*> {
public:
    explicit EnumerateIntoStdWStringPushBackContainer(C& c) : m_c(&c) {}
    bool operator()(const wchar_t* const& item) override
    {
        m_c->push_back(item ? std::wstring(item) : std::wstring());
        return true;
    }

private:
    C* m_c;
};

template <typename C>
class EnumerateIntoStdWStringInsertContainer : public IEnumerate<const wchar_t*> {
public:
    explicit EnumerateIntoStdWStringInsertContainer(C& c) : m_c(&c) {}
    bool operator()(const wchar_t* const& item) override
    {
        m_c->insert(item ? std::wstring(item) : std::wstring());
        return true;
    }

private:
    C* m_c;
};

// Wide C strings into a Qt container of QString (the caller includes Qt).
// A null item gives an empty string.
template <typename C>
class EnumerateIntoQStringPushBackContainer : public IEnumerate<const wchar_t*> {
public:
    explicit EnumerateIntoQStringPushBackContainer(C& c) : m_c(&c) {}
    bool operator()(const wchar_t* const& item) override
    {
        using S = typename C::value_type;
        m_c->push_back(item ? S::fromWCharArray(item) : S());
        return true;
    }

private:
    C* m_c;
};

// Counts the items into a counter of type N.
template <typename T, typename N>
class EnumerateCounterImpl : public IEnumerate<T> {
public:
    explicit EnumerateCounterImpl(N& counter) : m_counter(&counter) {}
    bool operator()(const T&) override
    {
        ++*m_counter;
        return true;
    }

private:
    N* m_counter;
};

// Clears the caller's is-empty flag at the first item and stops there.
template <typename T>
class EnumerateEmptyCheckerImpl : public IEnumerate<T> {
public:
    explicit EnumerateEmptyCheckerImpl(bool& isEmpty) : m_isEmpty(&isEmpty) {}
    bool operator()(const T&) override
    {
        *m_isEmpty = false;
        return false;
    }

private:
    bool* m_isEmpty;
};

// The elements of a container, in order.
template <typename T, typename C>
class FeedFromContainer : public IRestartableEnumeration<T> {
public:
    explicit FeedFromContainer(const C& c) : m_c(&c), m_it(c.begin()) {}
    bool next(T& item) override
    {
        if (m_it == m_c->end())
            return false;
        item = *m_it;
        ++m_it;
        return true;
    }
    bool restart() override
    {
        m_it = m_c->begin();
        return true;
    }
    bool empty() override { return m_c->begin() == m_c->end(); }

private:
    const C* m_c;
    typename C::const_iterator m_it;
};

// One object, delivered once per pass.
template <typename T>
class FeedFromObject : public IRestartableEnumeration<T> {
public:
    explicit FeedFromObject(const T& object) : m_object(&object) {}
    bool next(T& item) override
    {
        if (!m_pending)
            return false;
        item = *m_object;
        m_pending = false;
        return true;
    }
    bool restart() override
    {
        m_pending = true;
        return true;
    }
    bool empty() override { return false; }

private:
    const T* m_object;
    bool m_pending = true;
};

} // namespace zyl
