/*
 * Fills the provider's extension list once, at construction, from whatever OgrVectorFileExtensions
 * returns.
 */
#include "OgrFileDataProvider.h"

#include "GdalSources.h"

namespace zyl {
namespace api {

OgrFileDataProvider::OgrFileDataProvider() : VexaFileDataProvider(L"Tesmo.OGR", L"Vector Files")
{
    for (const std::wstring& extension : vexa::OgrVectorFileExtensions())
        addExtension(extension.c_str());
}

} // namespace api
} // namespace zyl
