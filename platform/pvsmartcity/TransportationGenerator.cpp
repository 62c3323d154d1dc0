/*
 * Turns an encoded street style into a road width: the id is decoded, looked up in the shared
 * catalogue manager, and lanes are multiplied by lane width.
 */
#include "TransportationGenerator.h"

#include <algorithm>
#include <cmath>

#include "CatalogueManager.h"

namespace SmartCity {

double TransportationGenerator::GetWidthForStreetStyle(const std::wstring& encodedStyle, int lanesForward,
                                                       int lanesBackward)
{
    std::wstring refId, rest;
    CatalogueManager::DecodeStyle(encodedStyle, refId, rest, L';');
    if (refId.empty())
        return 0.0;
    CatalogueManager& manager = CatalogueManager::GetInstance();
    // Held until the return, since style is a raw pointer still read below.
    std::lock_guard<std::recursive_mutex> lock(manager.mutex());
    const APIStyles::StreetStyle* style = manager.resolveStreetStyleID(refId);
    if (!style)
        return 0.0;
    int lanes = style->lanes;
    // A negative count means not given: 2 and -1 give 2 lanes.
    if (lanesForward >= 0 || lanesBackward >= 0)
        lanes = std::max(0, lanesForward) + std::max(0, lanesBackward);
    const double width = double(std::max(0, lanes)) * style->laneWidth;
    return std::isfinite(width) && width > 0.0 ? width : 0.0;
}

} // namespace SmartCity
