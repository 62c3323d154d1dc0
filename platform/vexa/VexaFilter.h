#pragma once

#include "VexaIDisposable.h"
#include "VexaTypes.h"

#include <string>

class VexaIFilterProcessor;

// Base of filter trees: logical operators over search conditions.
class VEXA_EXPORT VexaFilter : public VexaIDisposable {
public:
    // Parses a filter text (see README.md for the syntax). Throws a
    // VexaException whose message gives the position of the first error.
    static VexaFilter* Parse(wchar_t const* text);
    // lhs op rhs as a new operator node that holds its own references to both.
    // When one side is null the other is returned with an added reference;
    // both null give null.
    static VexaFilter* Combine(VexaFilter* lhs, VexaBinaryLogicalOperations operation, VexaFilter* rhs);

    // Calls the processor's handler for this node's kind.
    virtual void Process(VexaIFilterProcessor* processor) = 0;
    // The text form, which Parse reads back into the same tree.
    virtual std::wstring ToString() = 0;
    // How tightly the text form binds: 1 OR, 2 AND, 3 NOT, 4 condition.
    virtual int GetTextPrecedence() const;

protected:
    VexaFilter() = default;
    ~VexaFilter() override;
};
