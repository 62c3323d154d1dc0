#include "EffectDefinition.h"

#include <algorithm>
#include <cstdint>

#include "IImage.h"

namespace zyl {

namespace {

// Three-way comparison of two names as zero-terminated strings of unsigned
// code units: the order is fixed by the tile format, so it must not depend
// on the locale or on the signedness of wchar_t.
int compareNames(const std::wstring& a, const std::wstring& b)
{
    const wchar_t* p = a.c_str();
    const wchar_t* q = b.c_str();
    for (;; ++p, ++q) {
        const uint32_t x = static_cast<uint32_t>(*p);
        const uint32_t y = static_cast<uint32_t>(*q);
        if (x != y)
            return x < y ? -1 : 1;
        if (x == 0)
            return 0;
    }
}

// Alpha is the most significant byte.
uint32_t colorKey(const Color4B& c)
{
    return uint32_t(c.r) | uint32_t(c.g) << 8 | uint32_t(c.b) << 16 | uint32_t(c.a) << 24;
}

template <class T>
int compareValues(const T& a, const T& b)
{
    if (a < b)
        return -1;
    if (b < a)
        return 1;
    return 0;
}

int compareTextures(const EffectDefinition::Texture& a, const EffectDefinition::Texture& b)
{
    // Different image objects order by owner identity: arbitrary, but fixed
    // while both images live.
    std::owner_less<std::shared_ptr<const IImage>> ownerLess;
    if (ownerLess(a.image, b.image))
        return -1;
    if (ownerLess(b.image, a.image))
        return 1;
    if (int c = compareNames(a.fileName, b.fileName))
        return c;
    if (int c = compareValues(a.blendMode, b.blendMode))
        return c;
    if (int c = compareValues<int32_t>(a.sampler.addressModeU, b.sampler.addressModeU))
        return c;
    if (int c = compareValues<int32_t>(a.sampler.addressModeV, b.sampler.addressModeV))
        return c;
    if (int c = compareValues(colorKey(a.sampler.borderColor), colorKey(b.sampler.borderColor)))
        return c;
    return compareValues(a.sampler.maxAnisotropy, b.sampler.maxAnisotropy);
}

} // namespace

EffectDefinition::EffectDefinition() = default;
EffectDefinition::EffectDefinition(const EffectDefinition&) = default;
EffectDefinition& EffectDefinition::operator=(const EffectDefinition&) = default;
EffectDefinition::~EffectDefinition() = default;

bool EffectDefinition::operator<(const EffectDefinition& other) const
{
    if (int c = compareNames(effectName, other.effectName))
        return c < 0;
    const Color4B* mine[] = {&ambientColor, &diffuseColor, &emissiveColor, &specularColor};
    const Color4B* theirs[] = {&other.ambientColor, &other.diffuseColor, &other.emissiveColor, &other.specularColor};
    for (int i = 0; i < 4; ++i)
        if (int c = compareValues(colorKey(*mine[i]), colorKey(*theirs[i])))
            return c < 0;
    if (int c = compareValues(glossiness, other.glossiness))
        return c < 0;
    const size_t common = std::min(textures.size(), other.textures.size());
    for (size_t i = 0; i < common; ++i)
        if (int c = compareTextures(textures[i], other.textures[i]))
            return c < 0;
    return textures.size() < other.textures.size();
}

} // namespace zyl
