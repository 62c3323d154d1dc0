/*
 * Defines the destructor out of line; it frees the schema name.
 */
#include "VexaIDescribeSchema.h"

VexaIDescribeSchema::~VexaIDescribeSchema() = default;
