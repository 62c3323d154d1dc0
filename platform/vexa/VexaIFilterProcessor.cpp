/*
 * Defines the destructor of the filter visitor, which keeps no state.
 */
#include "VexaIFilterProcessor.h"

VexaIFilterProcessor::~VexaIFilterProcessor() = default;
