#pragma once

// The highlighting source as the graphics services see it; pvcoreapi's
// highlighting manager implements it.

#include "Color4B.h"
#include "ObjectInfo.h"

#include <map>

namespace zyl {

// The per-object colour source that the graphics context asks while it
// uploads or refreshes tiles. The highlighting manager implements it.
class IHighlighting {
public:
    virtual ~IHighlighting() = default;
    // Fills the colours of the listed objects in place; true when it set any.
    virtual bool getColors(std::map<ObjectInfo, Color4B>& colors) = 0;
    // True when the source would colour nothing.
    virtual bool isEmpty() const = 0;
};

} // namespace zyl
