#pragma once

#include "VexaValueExpression.h"

#include <string>

// :name, a value supplied when a command runs.
class VEXA_EXPORT VexaParameter : public VexaValueExpression {
public:
    static VexaParameter* Create(wchar_t const* name);

    wchar_t const* GetName() const { return m_name.c_str(); }
    void SetName(wchar_t const* name);

    void Process(VexaIExpressionProcessor* processor) override;
    std::wstring ToString() override;

protected:
    VexaParameter() = default;
    ~VexaParameter() override;

private:
    std::wstring m_name;
};
