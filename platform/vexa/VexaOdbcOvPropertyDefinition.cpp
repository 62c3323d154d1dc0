#include "VexaOdbcOvPropertyDefinition.h"

VexaOdbcOvPropertyDefinition::~VexaOdbcOvPropertyDefinition() = default;
