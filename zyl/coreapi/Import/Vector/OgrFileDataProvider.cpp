/*
 * Offers GDAL's vector formats as one provider: the constructor allows zipped files, and the
 * extension list is fetched from GDAL at each request.
 */
#include "OgrFileDataProvider.h"

#include "GdalSources.h"

namespace zyl {
namespace api {

OgrFileDataProvider::OgrFileDataProvider() : VexaFileDataProvider(L"Tesmo.OGR", L"Vector Files")
{
    setReadsZipFiles(true);
}

void OgrFileDataProvider::getExtensions(IEnumerate<const wchar_t*>& extensions) const
{
    for (const std::wstring& extension : vexa::OgrVectorFileExtensions())
        extensions(extension.c_str());
}

} // namespace api
} // namespace zyl
