/*
 * Fills in the device parameters, using the default API name when the caller passes null.
 */
#include "ACreationParameters.h"

namespace Grafo::Devices {

ACreationParameters::ACreationParameters() : m_api(Objects::Intern(L"VirtualDeviceDx10")) {}

ACreationParameters::ACreationParameters(void* windowHandle, const Objects::Name* api)
    : m_window(windowHandle)
    , m_api(api ? api : Objects::Intern(L"VirtualDeviceDx10"))
{
}

} // namespace Grafo::Devices
