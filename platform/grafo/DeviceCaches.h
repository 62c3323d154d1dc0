#pragma once

#include "EffectCache.h"
#include "FormatCache.h"
#include "QueryCache.h"
#include "SamplerStateCache.h"
#include "TargetCache.h"
#include "GrafoTextureCache.h"
#include "grafo_export.h"

namespace Grafo::Devices {

class AVirtualDevice;

// The caches of the device (AVirtualDevice::Caches): textures by name,
// given-back targets, compiled effects, vertex formats, sampler states and
// device queries.
class GRAFO_EXPORT DeviceCaches {
public:
    DeviceCaches(AVirtualDevice* device, TextureCache* textures)
        : m_textures(textures)
        , m_targets(device)
        , m_effects(device)
    {
    }

    TextureCache& Textures() { return *m_textures; }
    TargetCache& Targets() { return m_targets; }
    EffectCache& Effects() { return m_effects; }
    FormatCache& Formats() { return m_formats; }
    SamplerStateCache& Samplers() { return m_samplers; }
    QueryCache& Queries() { return m_queries; }
    // Drops everything (the device is going away).
    void Clear();

private:
    TextureCache* m_textures;
    TargetCache m_targets;
    EffectCache m_effects;
    FormatCache m_formats;
    SamplerStateCache m_samplers;
    QueryCache m_queries;
};

// A target from the device's target cache (the graphics system's entry
// point): (width, height, format, multisample type, quality, levels, bool,
// access); the last three are not used.
GRAFO_EXPORT Objects::AutoPtr<ATarget> AcquireTarget(AVirtualDevice* device, uint32_t width, uint32_t height,
                                                     int format, int samples, int quality, int levels = 1,
                                                     bool flag = false, int access = 0);

} // namespace Grafo::Devices
