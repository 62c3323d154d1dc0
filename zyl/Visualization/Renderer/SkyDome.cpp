/*
 * Builds a sphere of rings and wraps an ordinary image around it, lit by nothing but the texture
 * and a white colour. Unlike the box, the geometry does not depend on the effect, so
 * createGeometry can run after a failed load or without a device. The load stores its results step
 * by step: the file name first, then the texture, and the effect instance only when everything has
 * worked.
 */
#include "SkyDome.h"

#include <cmath>

#include "ASamplerState.h"
#include "ASimpleTexture.h"
#include "AVirtualDevice.h"
#include "DeviceCaches.h"
#include "EffectInstance.h"
#include "File.h"
#include "FormatCache.h"
#include "Log.h"
#include "TextureInstance.h"
#include "VertexFormat.h"
#include "ZYLSolidEffect.h"
#include "ZYLSolidEffectInstance.h"

namespace zyl {

using Grafo::Objects::AutoPtr;
namespace GD = Grafo::Devices;

const void* SkyDome::m_lastTexture = nullptr;

SkyDome::SkyDome(GD::AVirtualDevice* device) : ISkyNode(device) {}

SkyDome::SkyDome(GD::AVirtualDevice* device, const std::wstring& file) : ISkyNode(device)
{
    createSkyTextureEffect(file);
    createGeometry();
}

SkyDome::~SkyDome() = default;

bool SkyDome::createSkyTextureEffect(const std::wstring& file)
{
    // Stored before any check, so getName gives the requested file even when it doesn't exist.
    m_image = file;
    if (!File::Exists(file)) {
        ZYL_LOG_WARN(L"Can't load texture from file " << file << L", File doesn't exist.");
        return false;
    }
    AutoPtr<GD::ASimpleTexture> texture = acquireTexture(file, m_lastTexture);
    if (!texture) {
        ZYL_LOG_ERROR(L"Can't load sky texture " << m_image << L"ETextureResult=" << 1);
        return false;
    }
    m_envTexture = texture;
    // The effect's constructor takes the device by reference, so a null device has to leave here.
    if (!m_device)
        return false;
    AutoPtr<ZYLSolidEffect> effect(new ZYLSolidEffect(*m_device, false));
    AutoPtr<GD::EffectInstance> made(effect->NewInstance());
    // The colour and texture are set through the derived type. The pointer only borrows the
    // instance; made keeps it alive until the member takes it over.
    auto* solid = dynamic_cast<ZYLSolidEffectInstance*>(made.get());
    if (!solid)
        return false;
    solid->Color(Grafo::vec3<float>(1, 1, 1));
    if (m_envTexture) {
        // Around the dome the image repeats; from zenith to nadir it must
        // not, or filtering at the poles mixes the image's first and last
        // rows.
        AutoPtr<GD::ASamplerState> sampler(new GD::ASamplerState);
        sampler->SetAddressU(GD::ADDRESS_WRAP);
        sampler->SetAddressV(GD::ADDRESS_CLAMP);
        solid->Texture(AutoPtr<GD::TextureInstance>(new GD::TextureInstance(m_envTexture.get(), sampler.get())).get());
    }
    m_effectInstance = made;
    return true;
}

void SkyDome::createGeometry()
{
    const int rings = 33, perRing = 65;
    std::vector<float> vertices;
    vertices.reserve(size_t(rings * perRing * 5));
    const double pi = 3.14159265358979323846;
    // The rings run from z = -1 at n = 32 to z = 1 at n = 0. The image coordinate is split at the
    // equator: v goes from 0 to 0.4425 over the first half and on to 1 over the second. Both
    // formulas give t = 0.5575 at a = 0.5, so the image has no jump there.
    for (int n = 32; n >= 0; --n) {
        const double a = n / 32.0;
        const double angle = pi / 2 - a * pi;
        const double r = std::cos(angle);
        const double z = std::sin(angle);
        const double t = a <= 0.5 ? 1.115 * a : 1 - 0.885 * (1 - a);
        const double v = 1 - t;
        // The last vertex repeats the first one's position but has u = 1 instead of 0. Without it
        // the closing quad would run backwards through the whole image.
        for (int i = 0; i <= 64; ++i) {
            const double theta = 2 * pi * i / 64;
            vertices.insert(vertices.end(), {float(r * std::cos(theta)), float(r * std::sin(theta)), float(z),
                                             float(i / 64.0), float(v)});
        }
    }
    std::vector<uint32_t> indices;
    indices.reserve(32 * 64 * 12);
    for (uint32_t j = 0; j < 32; ++j)
        for (uint32_t q = 0; q < 64; ++q) {
            // A ring has 65 vertices, so k + 65 is the same column in the next ring. The last quad
            // has k = 2078 and reaches k + 66 = 2144, the last of the 2145 vertices.
            const uint32_t k = 65 * j + q;
            indices.insert(indices.end(),
                           {k, k + 1, k + 65, k + 65, k + 1, k + 66, k, k + 65, k + 1, k + 1, k + 65, k + 66});
        }
    // Position and one texture coordinate match the five floats written per vertex.
    AutoPtr<GD::VertexFormat> format =
        m_device ? m_device->Caches().Formats().Acquire(GD::VF_POSITION | GD::VF_TEXCOORD(0))
                 : AutoPtr<GD::VertexFormat>(new GD::VertexFormat(GD::VF_POSITION | GD::VF_TEXCOORD(0)));
    finishGeometry(format, vertices, indices);
}

void SkyDome::updateWorldMatrix(float x, float y, float z, float scale)
{
    setWorldMatrix(x, y, z, scale, -1.0f);
}

std::wstring SkyDome::getName() const
{
    return File::BaseName(m_image);
}

const Grafo::Objects::Name* SkyDome::ClassName() const
{
    static const Grafo::Objects::Name* name = Grafo::Objects::Intern(L"zyl::SkyDome");
    return name;
}

Grafo::Objects::AObject* SkyDome::GetInterface(const Grafo::Objects::Name* name)
{
    return name == SkyDome::ClassName() ? this : GeometryNode::GetInterface(name);
}

} // namespace zyl
