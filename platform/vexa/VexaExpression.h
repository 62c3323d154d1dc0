#pragma once

#include "VexaIDisposable.h"

#include <string>

class VexaIExpressionProcessor;

// Base of expression trees: identifiers, literals, arithmetic and function
// calls. Trees share their nodes through references; a literal changed after
// it was put in a tree changes that tree.
class VEXA_EXPORT VexaExpression : public VexaIDisposable {
public:
    // Parses an expression text (see README.md for the syntax). Throws a
    // VexaException whose message gives the position of the first error.
    static VexaExpression* Parse(wchar_t const* text);

    // Calls the processor's handler for this node's kind.
    virtual void Process(VexaIExpressionProcessor* processor) = 0;
    // The text form, which Parse reads back into the same tree.
    virtual std::wstring ToString() = 0;
    // How tightly the text form binds: 0 computed identifier, 1 additive,
    // 2 multiplicative, 3 unary minus and negative numbers, 4 primary.
    virtual int GetTextPrecedence() const;

protected:
    VexaExpression() = default;
    ~VexaExpression() override;
};
