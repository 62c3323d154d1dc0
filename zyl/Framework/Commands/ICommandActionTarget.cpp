/*
 * Defines the interface's virtual destructor out of line, in one translation unit.
 */
#include "Commands/ICommandActionTarget.h"

namespace zyl {

ICommandActionTarget::~ICommandActionTarget() = default;

} // namespace zyl
