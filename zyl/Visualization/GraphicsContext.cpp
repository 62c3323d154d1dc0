/*
 * Gives the abstract rendering interface its one out-of-line definition, the virtual destructor.
 */
#include "GraphicsContext.h"

namespace zyl {

GraphicsContext::~GraphicsContext() = default;

} // namespace zyl
