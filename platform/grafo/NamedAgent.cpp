/*
 * Answers the agent's own name before those of AAgent; the null check keeps a null query from
 * matching a null m_name.
 */
#include "NamedAgent.h"

namespace Grafo::Graphics {

Objects::AObject* NamedAgent::GetInterface(const Objects::Name* name)
{
    return name && name == m_name ? this : AAgent::GetInterface(name);
}

} // namespace Grafo::Graphics
