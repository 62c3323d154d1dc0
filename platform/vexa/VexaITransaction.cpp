/*
 * The base destructor does nothing itself; rolling back on release is left to the derived classes.
 */
#include "VexaITransaction.h"

VexaITransaction::~VexaITransaction() = default;
