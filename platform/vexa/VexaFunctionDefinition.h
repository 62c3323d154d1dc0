#pragma once

#include "VexaIDisposable.h"

#include <string>

// A function that expressions and filters of a connection may call: its
// name as written in the text form, a short description, and how many
// arguments it takes (maxArguments -1: any number from minArguments on).
class VEXA_EXPORT VexaFunctionDefinition : public VexaIDisposable {
public:
    static VexaFunctionDefinition* Create(wchar_t const* name, wchar_t const* description, int minArguments,
                                          int maxArguments);
    wchar_t const* GetName() const { return m_name.c_str(); }
    wchar_t const* GetDescription() const { return m_description.c_str(); }
    int GetMinArguments() const { return m_min; }
    int GetMaxArguments() const { return m_max; }

protected:
    VexaFunctionDefinition(wchar_t const* name, wchar_t const* description, int minArguments, int maxArguments);
    ~VexaFunctionDefinition() override;

private:
    std::wstring m_name;
    std::wstring m_description;
    int m_min;
    int m_max;
};
