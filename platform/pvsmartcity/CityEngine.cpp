#include "CityEngine.h"

#include "BuildingGenerator.h"
#include "CityGroundGenerator.h"
#include "CityObjectGenerator.h"
#include "IModelProcessor.h"

namespace SmartCity {

void CityEngine::generate(IModelProcessor& processor, const SmartCityGenerator::Settings& settings,
                          const zyl::BBox<2, double>& region, const wchar_t* dateText,
                          const std::vector<short>& classIDs)
{
    // The generators own the materials the processor holds on to until the
    // model ends, so they outlive EndModel. Each picks its own classes out
    // of classIDs.
    CityGroundGenerator ground(processor, settings, region, dateText, classIDs);
    BuildingGenerator buildings(processor, settings, region, dateText, classIDs);
    CityObjectGenerator objects(processor, settings, region, dateText, classIDs);
    processor.BeginModel();
    ground.emit();
    if (!settings.cancelled())
        buildings.emit();
    if (!settings.cancelled())
        objects.emit();
    processor.EndModel();
}

} // namespace SmartCity
