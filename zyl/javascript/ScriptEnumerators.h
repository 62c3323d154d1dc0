#pragma once

// Sinks and sources between the core's enumeration interfaces and the
// containers of script classes.

#include "IEnumerate.h"
#include "IEnumeration.h"

#include <QString>

namespace vlmr {
namespace js {

// Stores the first text it receives (null: stays empty) and stops the
// enumeration; how script classes read one text from a core getter.
class StoreIntoQString : public zyl::IEnumerate<const wchar_t*> {
public:
    explicit StoreIntoQString(QString& target) : m_target(&target) {}
    bool operator()(const wchar_t* const& item) override
    {
        if (item)
            *m_target = QString::fromWCharArray(item);
        return false;
    }

private:
    QString* m_target;
};

// Appends every item to a container it does not own; never stops.
template <typename T, typename C>
class EnumerateIntoPushBackContainer : public zyl::IEnumerate<T> {
public:
    explicit EnumerateIntoPushBackContainer(C& container) : m_container(&container) {}
    bool operator()(const T& item) override
    {
        m_container->push_back(item);
        return true;
    }

private:
    C* m_container;
};

// The elements of a container it does not own, in order; restartable.
template <typename T, typename C>
class FeedFromContainer : public zyl::IRestartableEnumeration<T> {
public:
    explicit FeedFromContainer(const C& container) : m_container(&container), m_it(container.begin()) {}
    bool next(T& item) override
    {
        if (m_it == m_container->end())
            return false;
        item = *m_it++;
        return true;
    }
    bool restart() override
    {
        m_it = m_container->begin();
        return true;
    }
    bool empty() override { return m_container->begin() == m_container->end(); }

private:
    const C* m_container;
    typename C::const_iterator m_it;
};

// The text of a core getter that delivers one text.
template <class Getter>
QString ReadText(Getter getter)
{
    QString text;
    StoreIntoQString sink(text);
    getter(sink);
    return text;
}

} // namespace js
} // namespace vlmr
