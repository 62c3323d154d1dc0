/*
 * Defines the destructor for feature cursors; the class itself holds no data.
 */
#include "VexaIFeatureReader.h"

VexaIFeatureReader::~VexaIFeatureReader() = default;
