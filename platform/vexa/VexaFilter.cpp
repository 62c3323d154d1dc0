/*
 * Hands parsing to VexaTextParser, joins filters that may be absent, and rates a filter as a plain
 * condition unless its class overrides that.
 */
#include "VexaFilter.h"

#include "VexaBinaryLogicalOperator.h"
#include "VexaTextParser.h"

VexaFilter* VexaFilter::Parse(wchar_t const* text)
{
    return VexaTextParser::ParseFilter(text);
}

VexaFilter* VexaFilter::Combine(VexaFilter* lhs, VexaBinaryLogicalOperations operation, VexaFilter* rhs)
{
    if (!lhs || !rhs) {
        VexaFilter* only = lhs ? lhs : rhs;
        // The added reference lets the caller release the result in the same way whether it is a
        // new operator or one of the inputs.
        if (only)
            only->AddRef();
        return only;
    }
    return VexaBinaryLogicalOperator::Create(lhs, operation, rhs);
}

int VexaFilter::GetTextPrecedence() const
{
    return 4;
}

VexaFilter::~VexaFilter() = default;
