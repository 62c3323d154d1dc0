#pragma once

#include "VexaIDisposable.h"

#include <string>

// An entry of the provider registry.
class VEXA_EXPORT VexaProvider : public VexaIDisposable {
public:
    static VexaProvider* Create(wchar_t const* name, wchar_t const* displayName, wchar_t const* description,
                                bool available);

    wchar_t const* GetName() const { return m_name.c_str(); }
    wchar_t const* GetDisplayName() const { return m_display.c_str(); }
    wchar_t const* GetDescription() const { return m_description.c_str(); }
    wchar_t const* GetVersion() const { return L"1.0.0.0"; }
    // False for the providers that are known by name only: their connections
    // fail to open.
    bool IsAvailable() const { return m_available; }

protected:
    VexaProvider() = default;
    ~VexaProvider() override;

private:
    std::wstring m_name, m_display, m_description;
    bool m_available = false;
};
