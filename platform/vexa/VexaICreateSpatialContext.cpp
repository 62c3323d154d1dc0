/*
 * Defines the destructor out of line; it frees the four texts.
 */
#include "VexaICreateSpatialContext.h"

VexaICreateSpatialContext::~VexaICreateSpatialContext() = default;
