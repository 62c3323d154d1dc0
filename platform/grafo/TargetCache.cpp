/*
 * Keeps a mutex-guarded list of idle targets that Acquire searches from the front before asking
 * the device for a new one. A target handed out leaves the list, and GiveBack puts it there again.
 * Count and Clear concern the idle ones.
 */
#include "TargetCache.h"

#include <algorithm>

#include "AVirtualDevice.h"

namespace Grafo::Devices {

Objects::AutoPtr<ATarget> TargetCache::Acquire(uint32_t width, uint32_t height, int format, int samples, int quality)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (auto it = m_free.begin(); it != m_free.end(); ++it) {
            ATarget* t = it->get();
            // Sample counts 0 and 1 are treated alike: a request for 0 matches a target reporting
            // 1, while 4 matches only 4.
            if (t->Width() == width && t->Height() == height && int(t->Format()) == format &&
                std::max(1, int(t->MultiSampleType())) == std::max(1, samples) && t->MultiSampleQuality() == quality) {
                // This copy holds the target while erase drops the list's reference.
                Objects::AutoPtr<ATarget> found = *it;
                m_free.erase(it);
                return found;
            }
        }
    }
    return m_device->CreateOffscreenTarget(width, height, format, samples, quality);
}

void TargetCache::GiveBack(ATarget* target)
{
    if (!target)
        return;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_free.emplace_back(target);
}

size_t TargetCache::Count() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_free.size();
}

void TargetCache::Clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_free.clear();
}

} // namespace Grafo::Devices
