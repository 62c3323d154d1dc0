#pragma once

#include "ASamplerState.h"
#include "AutoPtr.h"
#include "IBaseRaster.h"
#include "Vectors.h"
#include "grafo_export.h"
#include "mat4.h"

namespace Grafo::Devices {

// A raster as an effect samples it: the raster, its sampler state (null:
// the effect's or the texture's own), a texture-coordinate transform, a
// tint ("brightness") and whether the texture is to be inverted. Changes
// mark the instance dirty until the effect that translated it clears that.
class GRAFO_EXPORT TextureInstance : public Objects::AObject {
public:
    TextureInstance() = default;
    explicit TextureInstance(IBaseRaster* raster, ASamplerState* sampler = nullptr)
        : m_raster(raster)
        , m_sampler(sampler)
    {
    }

    IBaseRaster* TheTexture() const { return m_raster.get(); }
    void TheTexture(IBaseRaster* raster)
    {
        m_raster = raster;
        m_dirty = true;
    }
    ASamplerState* SamplerState() const { return m_sampler.get(); }
    void SamplerState(ASamplerState* sampler)
    {
        m_sampler = sampler;
        m_dirty = true;
    }
    const mat4<float>& Transform() const { return m_transform; }
    void Transform(const mat4<float>& m)
    {
        m_transform = m;
        m_dirty = true;
    }
    const vec3<float>& Brightness() const { return m_brightness; }
    void Brightness(const vec3<float>& tint)
    {
        m_brightness = tint;
        m_dirty = true;
    }
    bool Invert() const { return m_invert; }
    void Invert(bool on)
    {
        m_invert = on;
        m_dirty = true;
    }

    bool IsDirty() const { return m_dirty; }
    void ClearDirty() { m_dirty = false; }

    const Objects::Name* ClassName() const override;
    Objects::AObject* GetInterface(const Objects::Name* name) override;
    // Shares the raster and the sampler.
    Objects::AObject* Clone() const override { return new TextureInstance(*this); }

private:
    Objects::AutoPtr<IBaseRaster> m_raster;
    Objects::AutoPtr<ASamplerState> m_sampler;
    mat4<float> m_transform;
    vec3<float> m_brightness{1, 1, 1};
    bool m_invert = false;
    bool m_dirty = true;
};

} // namespace Grafo::Devices
