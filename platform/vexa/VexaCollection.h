#pragma once

#include "VexaException.h"
#include "VexaIDisposable.h"

#include <vector>

// An ordered list of reference-counted objects. The collection holds one
// reference per entry; GetItem hands out a new reference for the caller.
template <class T>
class VexaCollection : public VexaIDisposable {
public:
    int GetCount() const { return static_cast<int>(m_items.size()); }

    T* GetItem(int index)
    {
        T* item = m_items.at(CheckIndex(index));
        item->AddRef();
        return item;
    }

    // The entry without a reference for the caller (valid while the
    // collection holds it).
    T* PeekItem(int index) const { return m_items[CheckIndex(index)]; }

    // Adds a reference of its own and returns the new entry's index.
    int Add(T* item)
    {
        CheckItem(item);
        item->AddRef();
        m_items.push_back(item);
        return GetCount() - 1;
    }

    void Insert(int index, T* item)
    {
        CheckItem(item);
        if (index < 0 || index > GetCount())
            throw VexaException::Create(L"Collection index out of range.");
        item->AddRef();
        m_items.insert(m_items.begin() + index, item);
    }

    void SetItem(int index, T* item)
    {
        CheckItem(item);
        T*& slot = m_items.at(CheckIndex(index));
        item->AddRef();
        slot->Release();
        slot = item;
    }

    void RemoveAt(int index)
    {
        size_t const i = CheckIndex(index);
        T* item = m_items[i];
        m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(i));
        item->Release();
    }

    int IndexOf(T const* item) const
    {
        for (size_t i = 0; i < m_items.size(); ++i)
            if (m_items[i] == item)
                return static_cast<int>(i);
        return -1;
    }

    void Clear()
    {
        std::vector<T*> items;
        items.swap(m_items);
        for (T* item : items)
            item->Release();
    }

protected:
    VexaCollection() = default;
    ~VexaCollection() override { Clear(); }

private:
    size_t CheckIndex(int index) const
    {
        if (index < 0 || index >= GetCount())
            throw VexaException::Create(L"Collection index out of range.");
        return static_cast<size_t>(index);
    }
    static void CheckItem(T const* item)
    {
        if (!item)
            throw VexaException::Create(L"A collection cannot hold a null entry.");
    }

    std::vector<T*> m_items;
};
