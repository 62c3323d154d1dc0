#pragma once

namespace SmartCity::APIStyles {

// The kinds of style catalogues. The numbers are stored in catalogue files
// and in item data, so they never change; 7 is unused, and NoCatalogue
// stands for "no style type".
enum CatalogueType {
    NoCatalogue = -1,
    BarrierCatalogue = 0,
    CoverageCatalogue = 1,
    FacadeCatalogue = 2,
    FacadeThemeCatalogue = 3,
    MaterialCatalogue = 4,
    PipelineCatalogue = 5,
    PipeConnectorCatalogue = 6,
    StreetCatalogue = 8,
    RailwayCatalogue = 9,
    WaterAreaCatalogue = 10,
    InstancedModelCatalogue = 11,
    MaterialGroupCatalogue = 12,
};

} // namespace SmartCity::APIStyles
