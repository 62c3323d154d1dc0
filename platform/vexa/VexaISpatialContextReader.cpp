/*
 * Defines the destructor for spatial context cursors; it does not call Close.
 */
#include "VexaISpatialContextReader.h"

VexaISpatialContextReader::~VexaISpatialContextReader() = default;
