#pragma once

#include "DataImportConfig.h"

#include "Color4B.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zyl {
namespace api {

// Images that become terrain textures and elevation grids that become
// terrain surfaces: the source files (their paths joined with ";" in the
// connection string), the band mapping, the colour and no-data settings
// and the clipping choice.
struct PVCOREAPI_EXPORT RasterDataImportConfig : DataImportConfig {
    enum RasterType { Neither = 0, Terrain = 1, Texture = 2 };
    enum ColorMode {
        UndefinedColorMode = 0,
        GrayColorMode = 1,
        GrayAlphaColorMode = 2,
        RgbColorMode = 3,
        RgbaColorMode = 4
    };

    explicit RasterDataImportConfig(const CoreCityModel* model);

    static const wchar_t* PROVIDER_GUID() { return L"ZYL_RASTER_CFG"; }

    const wchar_t* providerGuid() const override { return PROVIDER_GUID(); }
    const char* sourceTypeName() const override { return "Raster"; }
    // 89 for a terrain surface (offsets and rotation about z), else 9.
    int getGeoLocationCapabilities() const override;
    // At least one source file exists.
    bool sourceAvailable() const override;
    // The base removal, then the raster folder (only with the features).
    void removeFeatures(BBox<2, double>* affected, uint64_t* removed) override;
    bool isFileBased() const override { return true; }
    void getSourceFiles(IEnumerate<const wchar_t*>& sink) const override;
    void setSourceFiles(IEnumeration<const wchar_t*>& files) override;
    // The band indices the importer reads.
    virtual void getBands(std::vector<uint64_t>& bands) const;
    // "Rasters/" + "Textures/" or "Surfaces/" + GUID + "/"; with absolute,
    // resolved inside the model's files folder (empty when it cannot be).
    virtual std::wstring rasterFolder(bool absolute) const;
    // The base's folders and the raster folder.
    bool ownWriteFolders() const override;

    RasterType getType() const;
    bool isTexture() const { return getType() == Texture; }

    bool m_clipToModelExtent = true;
    int m_heightBand = 0;
    // NaN: not set.
    float m_noHeightValues;
    int m_colorMode = UndefinedColorMode;
    int m_imageClassification = 0;
    int m_redBand = 0;
    int m_greenBand = 1;
    int m_blueBand = 2;
    int m_grayBand = 0;
    int m_alphaBand = 3;
    std::vector<std::wstring> m_bandDescriptions;
    Color4B m_colorMask;

protected:
    // The surface class, and the texture class unless the (last) source is
    // an elevation grid.
    void potentialTargetClassesImpl(IEnumerate<const wchar_t*>& sink) const override;
    std::shared_ptr<DataImporter> createImporter() const override;
    void encode(PropertyBag& bag) const override;
    bool decode(const PropertyBag& bag) override;
};

} // namespace api
} // namespace zyl
