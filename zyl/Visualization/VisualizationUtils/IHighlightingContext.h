#pragma once

#include "Color4B.h"
#include "ObjectInfo.h"

#include <cstdint>
#include <map>
#include <memory>

namespace zyl {

class IHighlighting;

// The part of the view's graphics context that highlighting drives: the
// colour source is registered with it, and changes are pushed to it either
// as the colours of a few objects or as a refresh of whole generation
// layers, after which the context asks the source again for every tile of
// those layers. The graphics context of the 3D view implements it.
class IHighlightingContext {
public:
    virtual ~IHighlightingContext() = default;
    // Registers the colour source that the context asks for tile colours.
    virtual void setHighlighting(const std::shared_ptr<IHighlighting>& source) = 0;
    // Writes the given colours into the highlighting tables of the loaded
    // tiles that contain those objects; nothing is asked back.
    virtual void updateHighlighting(const std::map<ObjectInfo, Color4B>& colors) = 0;
    // Re-evaluates every tile of the layer (-1: of all layers) through the
    // registered source's isEmpty and getColors.
    virtual void updateHighlighting(int64_t layerID) = 0;
};

} // namespace zyl
