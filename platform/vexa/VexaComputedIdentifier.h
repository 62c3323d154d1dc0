/*
 * Declares an identifier that also carries an expression, so it can stand wherever an identifier
 * or expression is accepted.
 */
#pragma once

#include "VexaIdentifier.h"

// A named expression of a property list: Count() AS TheCount.
class VEXA_EXPORT VexaComputedIdentifier : public VexaIdentifier {
public:
    static VexaComputedIdentifier* Create(wchar_t const* name, VexaExpression* expr);

    VexaExpression* GetExpression();
    void SetExpression(VexaExpression* expr);

    void Process(VexaIExpressionProcessor* processor) override;
    std::wstring ToString() override;
    int GetTextPrecedence() const override;

protected:
    VexaComputedIdentifier() = default;
    ~VexaComputedIdentifier() override;

private:
    // Holds a reference that is dropped in the destructor; null only until Create has set it.
    VexaExpression* m_expr = nullptr;
};
