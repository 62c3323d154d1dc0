/*
 * Defines the destructor; besides the schema name there is nothing to free.
 */
#include "VexaIDescribeSchemaMapping.h"

VexaIDescribeSchemaMapping::~VexaIDescribeSchemaMapping() = default;
