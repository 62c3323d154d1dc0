#pragma once

#include "VexaIDisposable.h"

#include <string>

// Options of the XML serialisers: the namespace of the written elements,
// how strictly a reader treats what it does not know, and whether names are
// adjusted to XML names. The layer writes every name into an attribute, so
// no name ever needs adjusting; the flag is kept for callers.
class VEXA_EXPORT VexaXmlFlags : public VexaIDisposable {
public:
    enum ErrorLevel {
        // A reader refuses elements and attributes it does not know.
        ErrorLevel_High = 0,
        // A reader skips what it does not know.
        ErrorLevel_Normal = 1,
        ErrorLevel_Low = 2,
        ErrorLevel_VeryLow = 3
    };

    static VexaXmlFlags* Create(wchar_t const* url = FeatureSchemaNamespace(), ErrorLevel level = ErrorLevel_Normal,
                                bool nameAdjust = true);
    // The namespace of the layer's schema documents.
    static wchar_t const* FeatureSchemaNamespace() { return L"urn:plenvia:vexa:schema"; }

    wchar_t const* GetUrl() const { return m_url.c_str(); }
    ErrorLevel GetErrorLevel() const { return m_level; }
    bool GetNameAdjust() const { return m_nameAdjust; }

protected:
    VexaXmlFlags(wchar_t const* url, ErrorLevel level, bool nameAdjust);
    ~VexaXmlFlags() override;

private:
    std::wstring m_url;
    ErrorLevel m_level;
    bool m_nameAdjust;
};
