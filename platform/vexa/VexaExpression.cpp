/*
 * Hands parsing to VexaTextParser and rates an expression as primary unless its class overrides
 * the precedence.
 */
#include "VexaExpression.h"

#include "VexaTextParser.h"

VexaExpression* VexaExpression::Parse(wchar_t const* text)
{
    return VexaTextParser::ParseExpression(text);
}

int VexaExpression::GetTextPrecedence() const
{
    return 4;
}

VexaExpression::~VexaExpression() = default;
