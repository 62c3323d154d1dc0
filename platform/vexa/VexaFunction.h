#pragma once

#include "VexaExpression.h"

class VexaExpressionCollection;

// name(arguments): a function call, e.g. Count(), concat(A, 'x'),
// SpatialExtents(Geometry). Names are kept as written.
class VEXA_EXPORT VexaFunction : public VexaExpression {
public:
    // arguments may be null (no arguments); the function keeps a reference.
    static VexaFunction* Create(wchar_t const* name, VexaExpressionCollection* arguments);
    static VexaFunction* Create(wchar_t const* name, VexaExpression* const* arguments, int count);

    wchar_t const* GetName() const { return m_name.c_str(); }
    void SetName(wchar_t const* name);
    // The argument list itself (a reference for the caller); changes to it
    // change the call.
    VexaExpressionCollection* GetArguments();

    void Process(VexaIExpressionProcessor* processor) override;
    std::wstring ToString() override;

protected:
    VexaFunction() = default;
    ~VexaFunction() override;

private:
    std::wstring m_name;
    VexaExpressionCollection* m_arguments = nullptr;
};
