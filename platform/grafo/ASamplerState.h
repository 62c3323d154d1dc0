#pragma once

#include <mutex>

#include "AObject.h"
#include "AutoPtr.h"
#include "Vectors.h"
#include "grafo_export.h"

namespace Grafo::Devices {

// Texture address modes, numbered as Direct3D 10 numbers them.
enum _ETextureAddress : int {
    ADDRESS_WRAP = 1,
    ADDRESS_MIRROR = 2,
    ADDRESS_CLAMP = 3,
    ADDRESS_BORDER = 4,
    ADDRESS_MIRROR_ONCE = 5,
};

// Filters by Direct3D 10's numbers: bit 0x1 linear between mip levels, 0x4
// linear magnification, 0x10 linear minification, 0x40 anisotropic.
enum EFilter : int {
    FILTER_POINT = 0x00,
    FILTER_LINEAR_MIP_POINT = 0x14,
    FILTER_TRILINEAR = 0x15,
    FILTER_ANISOTROPIC = 0x55,
};

// How a texture is sampled. The GL sampler object is made at the first bind
// and updated whenever a value changed since.
class GRAFO_EXPORT ASamplerState : public Objects::AObject {
public:
    ASamplerState() = default;

    int Filter() const { return m_filter; }
    void SetFilter(int filter)
    {
        m_filter = filter;
        m_dirty = true;
    }
    int MaxAnisotropy() const { return m_maxAnisotropy; }
    void SetMaxAnisotropy(int value)
    {
        m_maxAnisotropy = value;
        m_dirty = true;
    }
    int AddressU() const { return m_address[0]; }
    int AddressV() const { return m_address[1]; }
    int AddressW() const { return m_address[2]; }
    void SetAddressU(int mode)
    {
        m_address[0] = mode;
        m_dirty = true;
    }
    void SetAddressV(int mode)
    {
        m_address[1] = mode;
        m_dirty = true;
    }
    void SetAddressW(int mode)
    {
        m_address[2] = mode;
        m_dirty = true;
    }
    const vec4<float>& BorderColor() const { return m_border; }
    void SetBorderColor(const vec4<float>& colour)
    {
        m_border = colour;
        m_dirty = true;
    }

    // Point filtering with clamped or wrapped addresses.
    static Objects::AutoPtr<ASamplerState> PointClamp();
    static Objects::AutoPtr<ASamplerState> PointWrap();

    // Binds the sampler to a texture unit; takes the ContextLock.
    void Bind(int unit);
    // Binds no sampler to the unit (the texture's own parameters apply).
    static void Unbind(int unit);

    const Objects::Name* ClassName() const override;
    Objects::AObject* GetInterface(const Objects::Name* name) override;
    Objects::AObject* Clone() const override;

protected:
    ~ASamplerState() override;

private:
    int m_filter = FILTER_TRILINEAR;
    int m_maxAnisotropy = 1;
    int m_address[3] = {ADDRESS_WRAP, ADDRESS_WRAP, ADDRESS_WRAP};
    vec4<float> m_border{0, 0, 0, 0};
    bool m_dirty = true;
    uint32_t m_sampler = 0;
};

} // namespace Grafo::Devices
