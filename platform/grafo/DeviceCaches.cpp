/*
 * Empties the device's caches together and offers a null-tolerant shortcut to its target cache.
 */
#include "DeviceCaches.h"

#include "AVirtualDevice.h"

namespace Grafo::Devices {

void DeviceCaches::Clear()
{
    // The texture cache is reached through the pointer given to the constructor, which must still
    // be valid here; the others are members.
    m_textures->Clear();
    m_targets.Clear();
    m_effects.Clear();
    m_formats.Clear();
    m_samplers.Clear();
    m_queries.Clear();
}

Objects::AutoPtr<ATarget> AcquireTarget(AVirtualDevice* device, uint32_t width, uint32_t height, int format,
                                        int samples, int quality, int, bool, int)
{
    return device ? device->Caches().Targets().Acquire(width, height, format, samples, quality) : nullptr;
}

} // namespace Grafo::Devices
