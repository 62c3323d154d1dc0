#include "VexaProvider.h"

VexaProvider* VexaProvider::Create(wchar_t const* name, wchar_t const* displayName, wchar_t const* description,
                                   bool available)
{
    auto* p = new VexaProvider();
    p->m_name = name ? name : L"";
    p->m_display = displayName ? displayName : L"";
    p->m_description = description ? description : L"";
    p->m_available = available;
    return p;
}

VexaProvider::~VexaProvider() = default;
