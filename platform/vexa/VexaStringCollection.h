#pragma once

#include "VexaIDisposable.h"

#include <string>
#include <vector>

// An ordered list of texts (names of spatial contexts and the like).
class VEXA_EXPORT VexaStringCollection : public VexaIDisposable {
public:
    static VexaStringCollection* Create();
    int GetCount() const { return static_cast<int>(m_items.size()); }
    // Valid while the entry stays; throws for an index out of range.
    wchar_t const* GetString(int index) const;
    // A null text is stored as the empty text.
    int Add(wchar_t const* text);
    void Clear() { m_items.clear(); }

protected:
    VexaStringCollection() = default;
    ~VexaStringCollection() override;

private:
    std::vector<std::wstring> m_items;
};
