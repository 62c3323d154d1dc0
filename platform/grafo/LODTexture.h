#pragma once

#include <string>
#include <vector>

#include "ASimpleTexture.h"
#include "AutoPtr.h"
#include "IBaseRaster.h"
#include "grafo_export.h"

namespace Grafo::Devices {

// A texture in several sizes (an icon drawn at different sizes on
// screen): levels of detail, each a texture with a level number. The
// current level is the one sampled and described (width, height, format);
// it is the first level added until Select picks another.
class GRAFO_EXPORT LODTexture : public IBaseRaster {
public:
    LODTexture() = default;

    // Adds a level (null is ignored); levels stay sorted by number, a
    // number given twice replaces the texture.
    void AddLOD(ASimpleTexture* texture, int level);
    int LODCount() const { return int(m_levels.size()); }
    ASimpleTexture* LODTextureAt(int i) const;
    int LODLevelAt(int i) const;
    // Makes the level of that number current, or the nearest one above it
    // (the largest when none is above). False without levels.
    bool Select(int level);
    ASimpleTexture* Current() const;

    // The file the texture came from (empty for made ones).
    const std::wstring& FileName() const { return m_fileName; }
    void FileName(const std::wstring& name) { m_fileName = name; }

    uint32_t Width() const override;
    uint32_t Height() const override;
    _EFormat Format() const override;
    uint32_t MipLevels() const override;
    bool BindForSampling(int unit) override;

    const Objects::Name* ClassName() const override;
    Objects::AObject* GetInterface(const Objects::Name* name) override;

protected:
    ~LODTexture() override = default;

private:
    struct Level {
        int level;
        Objects::AutoPtr<ASimpleTexture> texture;
    };
    std::vector<Level> m_levels;
    ASimpleTexture* m_current = nullptr;
    std::wstring m_fileName;
};

} // namespace Grafo::Devices
