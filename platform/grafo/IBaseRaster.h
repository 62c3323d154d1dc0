#pragma once

#include <cstdint>

#include "AObject.h"
#include "Formats.h"
#include "grafo_export.h"

namespace Grafo::Devices {

// A mapped level of a raster: rows top first, rowPitch bytes apart (rows of
// blocks for compressed formats).
struct MappedRaster {
    void* data = nullptr;
    uint32_t rowPitch = 0;
    uint32_t width = 0;
    uint32_t height = 0;
};

// Anything with pixels that effects can sample: textures and targets.
class GRAFO_EXPORT IBaseRaster : public Objects::AObject {
public:
    virtual uint32_t Width() const = 0;
    virtual uint32_t Height() const = 0;
    virtual _EFormat Format() const = 0;
    virtual _EMultiSampleType MultiSampleType() const { return 0; }
    virtual int MultiSampleQuality() const { return 0; }
    virtual uint32_t MipLevels() const { return 1; }
    virtual bool IsCube() const { return false; }

    // Binds the raster to a texture unit for sampling (a multisampled
    // target is resolved first). Takes the ContextLock; false when there is
    // nothing to bind.
    virtual bool BindForSampling(int unit) = 0;

    const Objects::Name* ClassName() const override;
    Objects::AObject* GetInterface(const Objects::Name* name) override;
};

} // namespace Grafo::Devices
