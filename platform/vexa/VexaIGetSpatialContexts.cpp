/*
 * Defines the destructor; the active-only flag needs no cleanup.
 */
#include "VexaIGetSpatialContexts.h"

VexaIGetSpatialContexts::~VexaIGetSpatialContexts() = default;
