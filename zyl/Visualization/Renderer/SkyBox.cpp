/*
 * Turns a cube map file into an effect instance and a textured cube with a lookup direction at
 * each corner. The constructors read the device's API version first, because the effect file is
 * chosen by it. The texture and effect have to load before the geometry is built, and
 * createGeometry tests this by the effect instance the load leaves behind. All instances share one
 * last-texture pointer, which is handed to acquireTexture.
 */
#include "SkyBox.h"

#include <cmath>

#include "ADeviceCaps.h"
#include "ASimpleTexture.h"
#include "AVirtualDevice.h"
#include "EffectCache.h"
#include "EffectInstance.h"
#include "File.h"
#include "IRenderEffect.h"
#include "Log.h"
#include "ParameterValues.h"
#include "TextureInstance.h"
#include "VertexFormat.h"

namespace zyl {

using Grafo::Objects::AutoPtr;
namespace GD = Grafo::Devices;

const void* SkyBox::m_lastTexture = nullptr;

SkyBox::SkyBox(GD::AVirtualDevice* device) : ISkyNode(device)
{
    checkGfxAPI();
}

SkyBox::SkyBox(GD::AVirtualDevice* device, const std::wstring& file) : ISkyNode(device)
{
    checkGfxAPI();
    if (createSkyTextureEffect(file))
        createGeometry();
}

SkyBox::~SkyBox() = default;

// Both flags stay false without a device, with another API, or with a version below 9 or from 11
// up. createSkyTextureEffect then has no effect file name and fails. Version 10.1, for example,
// sets m_isDx10, while 11.0 sets neither flag.
void SkyBox::checkGfxAPI()
{
    m_isDx9 = false;
    m_isDx10 = false;
    if (!m_device)
        return;
    const GD::ADeviceCaps& caps = m_device->Caps();
    if (caps.ApiDescriptionName() != L"DirectX") {
        ZYL_LOG_ERROR(L"Unexpected VirtualDevice type. There is no DirectX on the system.");
        return;
    }
    const float version = caps.ApiVersion();
    if (version >= 10 && version < 11)
        m_isDx10 = true;
    else if (version >= 9 && version < 10)
        m_isDx9 = true;
    else
        ZYL_LOG_ERROR(L"Unexpected VirtualDevice type. DirectX 9 or 10 are required.");
}

bool SkyBox::createSkyTextureEffect(const std::wstring& file)
{
    if (!File::Exists(file)) {
        ZYL_LOG_WARN(L"Can't load texture from file " << file << L", File doesn't exist.");
        return false;
    }
    // Set before the load is tried, so getName reports this file even if its texture or effect
    // fails below. A file that doesn't exist leaves the earlier name in place.
    m_usedDDSFile = file;
    AutoPtr<GD::ASimpleTexture> texture = acquireTexture(file, m_lastTexture);
    if (!texture) {
        // The texture cache reports why; 1 stands for every failure.
        ZYL_LOG_WARN(L"Can't load texture from file " << file << L" ETextureResult=" << 1);
        return false;
    }
    m_envTexture = texture;
    AutoPtr<GD::TextureInstance> textureInstance(new GD::TextureInstance(texture.get()));

    const std::wstring effectFile = m_isDx10 ? L"CubeTex10.fx" : m_isDx9 ? L"CubeTex9.fx" : L"";
    AutoPtr<GD::IRenderEffect> effect;
    if (!effectFile.empty() && m_device)
        effect = GD::AcquireEffect(*m_device, effectFile, Grafo::Objects::Intern(L"Main"));
    if (!effect) {
        ZYL_LOG_ERROR(L"Can't load " << effectFile << L" for skybox");
        // Dropping an instance from an earlier load keeps createGeometry from building for an
        // effect that isn't there.
        m_effectInstance = nullptr;
        return false;
    }
    m_effectInstance = effect->NewInstance();
    const int index = m_effectInstance->IndexOf(Grafo::Objects::Intern(L"g_CubeTex"));
    m_effectInstance->Values().AsTexture(index, textureInstance.get());
    return true;
}

void SkyBox::createGeometry()
{
    if (!m_effectInstance) {
        ZYL_LOG_DEBUG(L"There is no texture for SkyBox");
        return;
    }
    // Position and a 3D texture coordinate (the corner's direction as
    // (x, z, -y), normalised) per vertex.
    AutoPtr<GD::VertexFormat> format(new GD::VertexFormat(GD::VF_POSITION));
    // The offset of 12 bytes puts the direction right after the three position floats. A vertex is
    // thus six floats, the divisor used for the vertex count below.
    format->AddField(GD::DECLTYPE_FLOAT3, GD::USAGE_TEXCOORD, 0, 0, 0, 3 * sizeof(float));
    static const float faces[6][4][3] = {
        {{0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, {0.5f, -0.5f, 0.5f}},
        {{-0.5f, 0.5f, -0.5f}, {-0.5f, -0.5f, -0.5f}, {-0.5f, -0.5f, 0.5f}, {-0.5f, 0.5f, 0.5f}},
        {{-0.5f, -0.5f, 0.5f}, {0.5f, -0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}, {-0.5f, 0.5f, 0.5f}},
        {{-0.5f, 0.5f, -0.5f}, {0.5f, 0.5f, -0.5f}, {0.5f, -0.5f, -0.5f}, {-0.5f, -0.5f, -0.5f}},
        {{-0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, 0.5f}, {-0.5f, -0.5f, 0.5f}},
        {{0.5f, 0.5f, -0.5f}, {-0.5f, 0.5f, -0.5f}, {-0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}},
    };
    std::vector<float> vertices;
    std::vector<uint32_t> indices;
    // Each face brings its own four vertices, 24 in all with 36 indices. The second face starts at
    // first = 4 and gives the triangles 4, 5, 6 and 6, 7, 4.
    for (const auto& face : faces) {
        const uint32_t first = uint32_t(vertices.size() / 6);
        for (const auto& c : face) {
            // The corner (0.5, -0.5, -0.5) has length 0.866 and gets the direction (0.577, -0.577,
            // 0.577). Faces that meet in a corner compute the same direction there, so the lookup
            // agrees along their shared edges.
            const float length = std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
            vertices.insert(vertices.end(), {c[0], c[1], c[2], c[0] / length, c[2] / length, -c[1] / length});
        }
        indices.insert(indices.end(), {first, first + 1, first + 2, first + 2, first + 3, first});
    }
    finishGeometry(format, vertices, indices);
}

void SkyBox::updateWorldMatrix(float x, float y, float z, float scale)
{
    setWorldMatrix(x, y, z, scale, 1.0f);
}

std::wstring SkyBox::getName() const
{
    return File::BaseName(m_usedDDSFile);
}

const Grafo::Objects::Name* SkyBox::ClassName() const
{
    static const Grafo::Objects::Name* name = Grafo::Objects::Intern(L"zyl::SkyBox");
    return name;
}

// Compares pointers, not text, so the name asked for has to be the interned one.
Grafo::Objects::AObject* SkyBox::GetInterface(const Grafo::Objects::Name* name)
{
    return name == SkyBox::ClassName() ? this : GeometryNode::GetInterface(name);
}

} // namespace zyl
