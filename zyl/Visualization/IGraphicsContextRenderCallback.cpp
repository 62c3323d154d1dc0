/*
 * Defines the render callback's virtual destructor out of line; it does nothing itself.
 */
#include "IGraphicsContextRenderCallback.h"

namespace zyl {

IGraphicsContextRenderCallback::~IGraphicsContextRenderCallback() = default;

} // namespace zyl
