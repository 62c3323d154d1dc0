#pragma once

#include "SmartCityGenerator.h"
#include "pvsmartcity_export.h"

namespace SmartCity {

// The city generator's engine: brackets one run as a model and lets each
// generator report its classes of the run: the ground (CityGroundGenerator),
// the buildings (BuildingGenerator) and the other city objects. Classes of
// other kinds are passed over. Stateless, so one engine serves any number
// of runs at once; each run makes its own generators.
class PVSMARTCITY_EXPORT CityEngine : public SmartCityGenerator::Engine {
public:
    void generate(IModelProcessor& processor, const SmartCityGenerator::Settings& settings,
                  const zyl::BBox<2, double>& region, const wchar_t* dateText,
                  const std::vector<short>& classIDs) override;
};

} // namespace SmartCity
