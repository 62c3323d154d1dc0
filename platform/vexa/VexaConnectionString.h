#pragma once

#include "vexa_export.h"

#include <string>
#include <utility>
#include <vector>

// A connection string: Name=Value pairs separated by ";". A value may stand
// between double or single quotes, and then holds ";" and "=" freely; the
// quote character itself is written twice inside. Blanks around names and
// unquoted values are dropped; names compare without regard to case.
class VEXA_EXPORT VexaConnectionString {
public:
    // Throws a VexaException (with the position, never the text) when the
    // string is malformed.
    explicit VexaConnectionString(wchar_t const* text);
    VexaConnectionString() = default;

    // Null when the name is absent.
    wchar_t const* Get(wchar_t const* name) const;
    bool Has(wchar_t const* name) const { return Get(name) != nullptr; }
    // A value read as a flag: TRUE/YES/1 (any case) is true.
    bool GetFlag(wchar_t const* name, bool fallback) const;
    void Set(wchar_t const* name, wchar_t const* value);
    std::vector<std::pair<std::wstring, std::wstring>> const& Items() const { return m_items; }

    // The normalised text: Name="Value" pairs joined with ";".
    std::wstring ToString() const;
    // The same with the value of every name that contains "password" (or
    // is "pwd") replaced by asterisks, also inside a value that is itself a
    // list of pairs (an ODBC connection string); for messages and logs.
    std::wstring ToMaskedString() const;
    // The masked form of any text: malformed strings give a placeholder.
    static std::wstring Mask(wchar_t const* text);
    // A value quoted for a connection string.
    static std::wstring Quote(std::wstring const& value);

private:
    std::vector<std::pair<std::wstring, std::wstring>> m_items;
};
