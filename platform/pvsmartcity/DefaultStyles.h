#pragma once

#include <string>

#include "StyleCatalog.h"
#include "APIStyles.h"
#include "pvsmartcity_export.h"

namespace SmartCity {

// The default style catalogues, one per style type, made of the values the
// generator draws with when a feature has no style: lane and track widths,
// barrier, pipe and connector sizes, the colours of roads, railways, water,
// coverages, pipes, walls and roofs. The build writes them into the
// program's resource "styles/" folder, which a new model copies.
class PVSMARTCITY_EXPORT DefaultStyles {
public:
    // The catalogue id of a type's default catalogue: "Default" and the type name.
    template <class T>
    static std::wstring CatalogueID()
    {
        return std::wstring(L"Default") + T::GetTypeName();
    }
    // Its file, relative to the "styles/" folder: the type name and ".xml".
    template <class T>
    static std::wstring FileName()
    {
        return std::wstring(T::GetTypeName()) + L".xml";
    }

    static void Fill(APIStyles::StyleCatalog<APIStyles::BarrierStyle>& catalogue);
    static void Fill(APIStyles::StyleCatalog<APIStyles::FacadeStyle>& catalogue);
    static void Fill(APIStyles::StyleCatalog<APIStyles::Material>& catalogue);
    static void Fill(APIStyles::StyleCatalog<APIStyles::MaterialGroupStyle>& catalogue);
    static void Fill(APIStyles::StyleCatalog<APIStyles::InstancedModelStyle>& catalogue);
    static void Fill(APIStyles::StyleCatalog<APIStyles::PipeConnectorStyle>& catalogue);
    static void Fill(APIStyles::StyleCatalog<APIStyles::PipelineStyle>& catalogue);
    static void Fill(APIStyles::StyleCatalog<APIStyles::RailwayStyle>& catalogue);
    static void Fill(APIStyles::StyleCatalog<APIStyles::StreetStyle>& catalogue);
    static void Fill(APIStyles::StyleCatalog<APIStyles::WaterAreaStyle>& catalogue);
    static void Fill(APIStyles::StyleCatalog<APIStyles::FacadeTheme>& catalogue);

    // The default catalogue of type T, with its id and name.
    template <class T>
    static std::unique_ptr<APIStyles::StyleCatalog<T>> Make()
    {
        auto catalogue = std::make_unique<APIStyles::StyleCatalog<T>>(
            CatalogueID<T>(), std::wstring(L"Default ") + WideDisplayName(T::GetTypeDisplayName()));
        Fill(*catalogue);
        return catalogue;
    }

    // Writes the eleven catalogue files and the catalogue path collection
    // file into the folder (which must exist, ending with a separator or
    // not). False, with the reason, when a file cannot be written.
    static bool Write(const std::wstring& folder, std::wstring& error);

private:
    static std::wstring WideDisplayName(const char* name);
};

} // namespace SmartCity
