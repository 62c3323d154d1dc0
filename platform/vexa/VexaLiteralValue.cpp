/*
 * Defines the destructor of the literals' base, which has no members to release.
 */
#include "VexaLiteralValue.h"

VexaLiteralValue::~VexaLiteralValue() = default;
