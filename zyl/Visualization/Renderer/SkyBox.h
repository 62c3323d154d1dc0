#pragma once

#include "ISkyNode.h"

namespace zyl {

// A sky of a cube map from a DDS file, on a unit cube around the viewer.
// Its effect ("CubeTex10.fx", technique "Main") looks the cube texture up by
// each vertex's direction.
class PVVISUALIZATION_EXPORT SkyBox : public ISkyNode {
public:
    explicit SkyBox(Grafo::Devices::AVirtualDevice* device);
    // Loads the file and, when that succeeds, builds the geometry.
    SkyBox(Grafo::Devices::AVirtualDevice* device, const std::wstring& file);

    SkyType type() const override { return SkyType::Box; }
    bool createSkyTextureEffect(const std::wstring& file) override;
    void updateWorldMatrix(float x, float y, float z, float scale) override;
    void createGeometry() override;
    std::wstring getName() const override;
    virtual std::wstring getUsedDDSFile() const { return m_usedDDSFile; }

    bool isDx9() const { return m_isDx9; }
    bool isDx10() const { return m_isDx10; }

    const Grafo::Objects::Name* ClassName() const override;
    Grafo::Objects::AObject* GetInterface(const Grafo::Objects::Name* name) override;

protected:
    ~SkyBox() override;

private:
    void checkGfxAPI();

    // The texture the last successful load of any sky box gave; compared,
    // never dereferenced.
    static const void* m_lastTexture;

    bool m_isDx9 = false;
    bool m_isDx10 = false;
    std::wstring m_usedDDSFile;
};

} // namespace zyl
