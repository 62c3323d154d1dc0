/*
 * Defines the destructor of the command, whose only field is a flag.
 */
#include "VexaIListDataStores.h"

VexaIListDataStores::~VexaIListDataStores() = default;
