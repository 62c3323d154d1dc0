/*
 * Defines the visitor's destructor; the handlers are left to derived classes.
 */
#include "VexaIExpressionProcessor.h"

VexaIExpressionProcessor::~VexaIExpressionProcessor() = default;
