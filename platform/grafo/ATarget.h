#pragma once

#include <cstdint>
#include <vector>

#include "AutoPtr.h"
#include "IBaseRaster.h"
#include "grafo_export.h"

namespace Grafo::Devices {

class AVirtualDevice;

// A render target: colour or depth-stencil, single- or multisampled, made by
// the device. Rows are stored top first (row 0 is the top of the image), as
// Direct3D has them, so read-back needs no flip.
//
// A window target is an ordinary colour target that remembers its window;
// presenting it copies it into the window. Multisampled colour targets are
// resolved into a companion texture when read back or sampled.
//
// GL objects are made when the target is made and freed when the last
// reference goes, on whatever thread that happens (see ContextLock).
class GRAFO_EXPORT ATarget : public IBaseRaster {
public:
    struct Desc {
        uint32_t width = 0;
        uint32_t height = 0;
        _EFormat format = FORMAT_RGBA8;
        _EMultiSampleType samples = 0;
        int quality = 0;
        uintptr_t window = 0; // native window of a window target, or 0
    };

    // Null (with a warning) for a zero size, an unknown or compressed
    // format, or a sample count the device cannot make.
    static Objects::AutoPtr<ATarget> Create(const Desc& desc);

    uint32_t Width() const override { return m_desc.width; }
    uint32_t Height() const override { return m_desc.height; }
    _EFormat Format() const override { return m_desc.format; }
    _EMultiSampleType MultiSampleType() const override { return m_desc.samples; }
    int MultiSampleQuality() const override { return m_desc.quality; }
    bool IsMultisampled() const { return m_desc.samples > 1; }
    bool IsDepthStencil() const;
    uintptr_t WindowHandle() const { return m_desc.window; }

    // Reads level 0 back (resolved) into a staging block that stays valid
    // until Unmap or the next Map. Bytes as Formats.h lists them.
    bool Map(MappedRaster& out);
    void Unmap();
    // The same into a caller's vector, tightly packed rows.
    bool ReadBack(std::vector<uint8_t>& pixels, uint32_t& rowPitch);

    bool BindForSampling(int unit) override;

    const Objects::Name* ClassName() const override;
    Objects::AObject* GetInterface(const Objects::Name* name) override;

    // Internal to the layer: the storage to attach to a framebuffer
    // (texture or renderbuffer name) and marks for resolving.
    uint32_t GLTexture() const { return m_texture; }
    uint32_t GLRenderbuffer() const { return m_renderbuffer; }
    void MarkWritten() { m_resolved = false; }
    // The single-sample texture holding the current pixels (resolving a
    // multisampled target). Requires the ContextLock.
    uint32_t ResolvedTexture();

protected:
    explicit ATarget(const Desc& desc);
    ~ATarget() override;

private:
    bool Allocate();

    Desc m_desc;
    uint32_t m_texture = 0;      // single-sample storage, or the resolve texture
    uint32_t m_renderbuffer = 0; // multisampled storage
    bool m_resolved = false;
    std::vector<uint8_t> m_staging;
};

} // namespace Grafo::Devices
