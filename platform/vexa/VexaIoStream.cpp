/*
 * Gives the stream interface its destructor, which has nothing to free.
 */
#include "VexaIoStream.h"

VexaIoStream::~VexaIoStream() = default;
