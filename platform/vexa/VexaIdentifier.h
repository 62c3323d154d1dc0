#pragma once

#include "VexaExpression.h"

#include <vector>

// A property name, optionally scoped by class names: "Roads.Width" has the
// name Width and the scope Roads. The text is the dotted whole; its text form
// quotes the parts that need it ("My Class".Width), so a part with a dot in
// it ("dist.m", made by CreateName or parsed from a quoted name) stays one
// part through printing and parsing.
class VEXA_EXPORT VexaIdentifier : public VexaExpression {
public:
    // Throws when the text is null, empty or has an empty part.
    static VexaIdentifier* Create(wchar_t const* text);
    // One whole name, never split: a column named "dist.m" is such a name
    // (its text form quotes it whole). Throws when it is null or empty.
    static VexaIdentifier* CreateName(wchar_t const* name);
    // The scope parts and the name as given (the last of count parts); no
    // part is split. Throws when count < 1 or a part is null or empty.
    static VexaIdentifier* Create(wchar_t const* const* parts, int count);

    wchar_t const* GetText() const { return m_text.c_str(); }
    void SetText(wchar_t const* text);
    // The last part.
    wchar_t const* GetName() const { return m_parts.back().c_str(); }
    // The parts before the name and their count (0 when unscoped). Valid until
    // the text changes.
    wchar_t const* const* GetScope(int& length) const;

    void Process(VexaIExpressionProcessor* processor) override;
    std::wstring ToString() override;

protected:
    VexaIdentifier() = default;
    ~VexaIdentifier() override;

private:
    void SetParts(std::vector<std::wstring> parts);

    std::wstring m_text;
    std::vector<std::wstring> m_parts;
    std::vector<wchar_t const*> m_scope;
};
