#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace SmartCity {

// A sequence that owns its elements and hands out plain pointers to them:
// iteration and indexing give T*, in the stored order.
template <class T>
class PtrVector {
public:
    class const_iterator {
    public:
        explicit const_iterator(typename std::vector<std::unique_ptr<T>>::const_iterator it) : m_it(it) {}
        T* operator*() const { return m_it->get(); }
        const_iterator& operator++()
        {
            ++m_it;
            return *this;
        }
        bool operator==(const const_iterator& o) const { return m_it == o.m_it; }
        bool operator!=(const const_iterator& o) const { return m_it != o.m_it; }

    private:
        typename std::vector<std::unique_ptr<T>>::const_iterator m_it;
    };

    PtrVector() = default;
    PtrVector(PtrVector&&) noexcept = default;
    PtrVector& operator=(PtrVector&&) noexcept = default;

    size_t size() const { return m_items.size(); }
    bool empty() const { return m_items.empty(); }
    T* operator[](size_t i) const { return m_items[i].get(); }
    T* at(size_t i) const { return m_items.at(i).get(); }
    const_iterator begin() const { return const_iterator(m_items.begin()); }
    const_iterator end() const { return const_iterator(m_items.end()); }

    void push_back(std::unique_ptr<T> item) { m_items.push_back(std::move(item)); }
    // Takes the element out without deleting it; null when it is not held.
    std::unique_ptr<T> release(const T* item)
    {
        for (auto it = m_items.begin(); it != m_items.end(); ++it)
            if (it->get() == item) {
                std::unique_ptr<T> out = std::move(*it);
                m_items.erase(it);
                return out;
            }
        return nullptr;
    }
    void clear() { m_items.clear(); }

private:
    std::vector<std::unique_ptr<T>> m_items;
};

} // namespace SmartCity
