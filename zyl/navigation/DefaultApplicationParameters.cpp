/*
 * Defines the defaulted constructor and destructor, which leave the inherited settings unchanged.
 */
#include "DefaultApplicationParameters.h"

namespace zyl {

DefaultApplicationParameters::DefaultApplicationParameters() = default;

DefaultApplicationParameters::~DefaultApplicationParameters() = default;

} // namespace zyl
