/*
 * Gives an agent neutral defaults: it lets every node through, draws nothing and defers nothing.
 */
#include "AAgent.h"

namespace Grafo::Graphics {

AAgent::AAgent() : m_outputs(new Devices::AParameterSet) {}

AAgent::AAgent(const AAgent& other) : Objects::AObject(other), m_outputs(new Devices::AParameterSet) {}

AAgent::~AAgent() = default;

bool AAgent::BeginPass(Devices::ADrawContext&, Objects::IWorld*, bool)
{
    return false;
}

int AAgent::Visit(Devices::ADrawContext&, TraversalState*, Objects::IWorldIterator**)
{
    return AGENT_CONTINUE;
}

void AAgent::EndPass(Devices::ADrawContext&) {}

Objects::AObject* AAgent::GetDeferred()
{
    return nullptr;
}

const Objects::Name* AAgent::ClassName() const
{
    static const Objects::Name* name = Objects::Intern(L"AAgent");
    return name;
}

Objects::AObject* AAgent::GetInterface(const Objects::Name* name)
{
    // Names are compared by pointer, so pass an interned one. The qualified call skips overrides,
    // so a derived agent still answers to this class's name.
    return name == AAgent::ClassName() ? this : Objects::AObject::GetInterface(name);
}

} // namespace Grafo::Graphics
