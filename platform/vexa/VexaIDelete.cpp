/*
 * Defines the destructor; the base class destructor then drops the filter.
 */
#include "VexaIDelete.h"

VexaIDelete::~VexaIDelete() = default;
