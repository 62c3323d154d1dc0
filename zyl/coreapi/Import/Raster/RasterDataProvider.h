#pragma once

#include "IDataProvider.h"

#include <string>
#include <vector>

namespace zyl {
namespace api {

// The provider of raster images and elevation grids. It opens every file
// through pvterrain, lets pvterrain group the rasters that combine into one
// mosaic, and delivers one raster import configuration per group, already
// set for terrain textures or a terrain surface, with its colour mode, band
// descriptions and, when compatible with the model's, the source's
// coordinate system. The two extension tables decide which files are
// elevation grids. Holds no state; runs on the calling thread.
class PVCOREAPI_EXPORT RasterDataProvider : public IDataProvider {
public:
    // A sink that looks for one extension: exact, case-sensitive comparison
    // in full length. It asks to stop once found; found is never cleared.
    class PVCOREAPI_EXPORT TestExtension : public IEnumerate<const wchar_t*> {
    public:
        explicit TestExtension(const wchar_t* sought) : m_sought(sought ? sought : L"") {}
        bool operator()(const wchar_t* const& extension) override;
        bool found() const { return m_found; }

    private:
        std::wstring m_sought;
        bool m_found = false;
    };

    int getType() const override { return FileType; }
    const wchar_t* getName() const override { return L"Raster"; }
    void filesConnect(CoreCityModel* model, IEnumerate<std::shared_ptr<DataImportConfig>>& configs,
                      const IDataArray<std::wstring const>& paths) override;
    void fileConnect(CoreCityModel* model, IEnumerate<std::shared_ptr<DataImportConfig>>& configs,
                     const wchar_t* path) override;
    void getExtensions(IEnumerate<const wchar_t*>& extensions) const override;
    // By name for the extensions it lists; any other file (a ".vrt", a
    // GeoPackage, an ESRI ".bil" grid) by what GDAL finds in it: a raster
    // goes first (PriorityPreferred), one that holds vector layers too
    // after the vector files' provider (PriorityFallback), and a file that
    // is no raster, or that is not there, is not read.
    int probe(const wchar_t* path) const override;
    // Rasters of one mosaic combine into one configuration.
    bool connectsFilesTogether() const override { return true; }
    // A zip holding a raster is read as that raster (the source keeps the
    // zip's path).
    bool readsZipFiles() const override { return true; }

    // The 10 image extensions (unless gridOnly), then the 11 grid ones, each
    // with its dot; the whole list whatever the sink answers.
    static void GetExtensions(IEnumerate<const wchar_t*>& sink, bool gridOnly);
    // Pass the extension with its dot, in lower case.
    static bool IsGridExtension(const wchar_t* extension);
    // Whether the source file is an elevation grid by its extension: a
    // zip's by the raster inside it.
    static bool IsGridFile(const std::wstring& path);

private:
    static void ConnectRasterFiles(CoreCityModel* model, IEnumerate<std::shared_ptr<DataImportConfig>>& configs,
                                   const std::vector<std::wstring>& paths);
};

} // namespace api
} // namespace zyl
