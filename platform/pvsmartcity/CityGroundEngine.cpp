#include "CityGroundEngine.h"

#include "CityGroundGenerator.h"
#include "IModelProcessor.h"

namespace SmartCity {

void CityGroundEngine::generate(IModelProcessor& processor, const SmartCityGenerator::Settings& settings,
                                const zyl::BBox<2, double>& region, const wchar_t* dateText,
                                const std::vector<short>& classIDs)
{
    // The generator owns the materials the processor holds on to until the
    // model ends, so it outlives EndModel.
    CityGroundGenerator ground(processor, settings, region, dateText, classIDs);
    processor.BeginModel();
    ground.emit();
    processor.EndModel();
}

} // namespace SmartCity
