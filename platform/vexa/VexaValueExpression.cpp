/*
 * Defines the destructor of the value expression base class.
 */
#include "VexaValueExpression.h"

VexaValueExpression::~VexaValueExpression() = default;
