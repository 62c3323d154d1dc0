#include "DefaultGyrantParameters.h"

namespace zyl {

DefaultGyrantParameters::DefaultGyrantParameters() = default;

DefaultGyrantParameters::~DefaultGyrantParameters() = default;

} // namespace zyl
