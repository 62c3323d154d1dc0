#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "ATarget.h"
#include "AutoPtr.h"
#include "grafo_export.h"

namespace Grafo::Devices {

class AVirtualDevice;

// Off-screen targets given back for reuse: Acquire takes a given-back
// target of the same size, format and multisampling, or makes a new one.
class GRAFO_EXPORT TargetCache {
public:
    explicit TargetCache(AVirtualDevice* device) : m_device(device) {}

    Objects::AutoPtr<ATarget> Acquire(uint32_t width, uint32_t height, int format, int samples, int quality);
    void GiveBack(ATarget* target);
    size_t Count() const;
    void Clear();

private:
    AVirtualDevice* m_device;
    mutable std::mutex m_mutex;
    std::vector<Objects::AutoPtr<ATarget>> m_free;
};

} // namespace Grafo::Devices
