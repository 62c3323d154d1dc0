/*
 * Defines the destructor of the operators' base; this class holds no operands itself.
 */
#include "VexaLogicalOperator.h"

VexaLogicalOperator::~VexaLogicalOperator() = default;
