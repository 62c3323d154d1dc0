/*
 * Keeps textures sorted by level number and forwards the raster queries and binding to the current
 * one. AddLOD and Select both move m_current, a plain pointer to a texture that m_levels holds.
 * Until a level is added it is null, and the queries give 0 and binding fails.
 */
#include "LODTexture.h"

#include <algorithm>

namespace Grafo::Devices {

void LODTexture::AddLOD(ASimpleTexture* texture, int level)
{
    if (!texture)
        return;
    auto it =
        std::lower_bound(m_levels.begin(), m_levels.end(), level, [](const Level& l, int v) { return l.level < v; });
    if (it != m_levels.end() && it->level == level) {
        // Moves m_current along before the old texture is released below; otherwise it could be
        // left pointing at a destroyed texture.
        if (m_current == it->texture.get())
            m_current = texture;
        it->texture = texture;
    } else {
        m_levels.insert(it, Level{level, Objects::AutoPtr<ASimpleTexture>(texture)});
    }
    if (!m_current)
        m_current = texture;
}

ASimpleTexture* LODTexture::LODTextureAt(int i) const
{
    return i >= 0 && i < LODCount() ? m_levels[size_t(i)].texture.get() : nullptr;
}

int LODTexture::LODLevelAt(int i) const
{
    return i >= 0 && i < LODCount() ? m_levels[size_t(i)].level : -1;
}

bool LODTexture::Select(int level)
{
    if (m_levels.empty())
        return false;
    auto it =
        std::lower_bound(m_levels.begin(), m_levels.end(), level, [](const Level& l, int v) { return l.level < v; });
    // With levels 16, 32 and 64, Select(20) takes 32, Select(32) takes 32 and Select(100) falls
    // back to 64.
    m_current = (it == m_levels.end() ? m_levels.back() : *it).texture.get();
    return true;
}

ASimpleTexture* LODTexture::Current() const
{
    return m_current;
}

uint32_t LODTexture::Width() const
{
    return m_current ? m_current->Width() : 0;
}
uint32_t LODTexture::Height() const
{
    return m_current ? m_current->Height() : 0;
}
_EFormat LODTexture::Format() const
{
    return m_current ? m_current->Format() : _EFormat(0);
}
uint32_t LODTexture::MipLevels() const
{
    // Gives 0 without a current level, unlike the base class's default of 1.
    return m_current ? m_current->MipLevels() : 0;
}

bool LODTexture::BindForSampling(int unit)
{
    return m_current && m_current->BindForSampling(unit);
}

const Objects::Name* LODTexture::ClassName() const
{
    static const Objects::Name* name = Objects::Intern(L"LODTexture");
    return name;
}

Objects::AObject* LODTexture::GetInterface(const Objects::Name* name)
{
    return name == LODTexture::ClassName() ? this : IBaseRaster::GetInterface(name);
}

} // namespace Grafo::Devices
