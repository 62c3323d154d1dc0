#pragma once

#include "grafo_export.h"

namespace Grafo::Objects {
class Name;
}
namespace Grafo::Devices {
class ADrawContext;
class GraphicScheme;
} // namespace Grafo::Devices

namespace Grafo::Graphics {

// Lighting of one part of a world: a group node may light everything below
// it with a scheme of its own instead of the scheme of the pass.
//
// The protocol: a group answers the name HandedDownStateName() (through
// GetInterface) with a ClientTraversalState; a pipeline's walk attaches
// that state to the group's traversal state just before it walks the
// group's world, so every item below inherits it, also when an agent
// defers the item (transparency lists). The state's ActivateItem calls
// SetLocalGraphicScheme; TraversalState::ActivateItem calls
// ClearLocalGraphicScheme before the client states of every item, and the
// walk and the transparency lists clear it when they end, so the scheme
// never reaches an item outside the group.
//
// While a local scheme is set it is the context's global scheme (effects
// read ActiveGraphicScheme); clearing puts the pass's scheme back. Both
// raise the scheme stamp, so programs upload the lights again. Drawing
// thread only.

// The name a group answers with the client state it hands down.
GRAFO_EXPORT const Objects::Name* HandedDownStateName();
// Draws the next items of context with scheme (null: the pass's own).
GRAFO_EXPORT void SetLocalGraphicScheme(Devices::ADrawContext& context, Devices::GraphicScheme* scheme);
// Puts the pass's scheme back when a local one is set; nothing otherwise.
GRAFO_EXPORT void ClearLocalGraphicScheme(Devices::ADrawContext& context);

} // namespace Grafo::Graphics
