#include "VexaSearchCondition.h"

VexaSearchCondition::~VexaSearchCondition() = default;
