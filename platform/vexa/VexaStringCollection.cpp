#include "VexaStringCollection.h"

#include "VexaException.h"

VexaStringCollection* VexaStringCollection::Create()
{
    return new VexaStringCollection();
}

VexaStringCollection::~VexaStringCollection() = default;

wchar_t const* VexaStringCollection::GetString(int index) const
{
    if (index < 0 || index >= GetCount())
        throw VexaException::Create(L"Collection index out of range.");
    return m_items[static_cast<size_t>(index)].c_str();
}

int VexaStringCollection::Add(wchar_t const* text)
{
    m_items.emplace_back(text ? text : L"");
    return GetCount() - 1;
}
