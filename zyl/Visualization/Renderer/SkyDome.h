#pragma once

#include "ISkyNode.h"

namespace zyl {

// A sky of an ordinary image on a sphere around the viewer, drawn with the
// program's unlit effect (ZYLSolidEffect). The image's top row is the
// zenith, its row at 0.4425 the horizon and its last row the nadir; every
// quad is drawn with both windings, so the culling state does not matter.
class PVVISUALIZATION_EXPORT SkyDome : public ISkyNode {
public:
    explicit SkyDome(Grafo::Devices::AVirtualDevice* device);
    // Loads the file, then builds the geometry whether or not that
    // succeeded.
    SkyDome(Grafo::Devices::AVirtualDevice* device, const std::wstring& file);

    SkyType type() const override { return SkyType::Sphere; }
    bool createSkyTextureEffect(const std::wstring& file) override;
    void updateWorldMatrix(float x, float y, float z, float scale) override;
    void createGeometry() override;
    std::wstring getName() const override;
    virtual std::wstring getImage() const { return m_image; }

    const Grafo::Objects::Name* ClassName() const override;
    Grafo::Objects::AObject* GetInterface(const Grafo::Objects::Name* name) override;

protected:
    ~SkyDome() override;

private:
    static const void* m_lastTexture;
    std::wstring m_image;
};

} // namespace zyl
