/*
 * Defines the destructor that the last Release reaches through Dispose.
 */
#include "VexaIDataStoreReader.h"

VexaIDataStoreReader::~VexaIDataStoreReader() = default;
