/*
 * Defines the handler's virtual destructor, which lets implementations be deleted through this
 * interface.
 */
#include "IImageHandler.h"

namespace Grafo::Devices {

IImageHandler::~IImageHandler() = default;

} // namespace Grafo::Devices
