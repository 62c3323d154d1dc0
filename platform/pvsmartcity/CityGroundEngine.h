#pragma once

#include "SmartCityGenerator.h"
#include "pvsmartcity_export.h"

namespace SmartCity {

// The engine that generates the ground classes of a run (terrain surfaces
// and textures, water, coverages, roads, railways) with CityGroundGenerator
// and brackets them as one model; classes of other kinds are passed over.
// Stateless, so one engine serves any number of runs at once.
class PVSMARTCITY_EXPORT CityGroundEngine : public SmartCityGenerator::Engine {
public:
    void generate(IModelProcessor& processor, const SmartCityGenerator::Settings& settings,
                  const zyl::BBox<2, double>& region, const wchar_t* dateText,
                  const std::vector<short>& classIDs) override;
};

} // namespace SmartCity
