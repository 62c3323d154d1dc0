#pragma once

#include <string>
#include <vector>

#include "AAgent.h"
#include "AObject.h"
#include "AutoPtr.h"
#include "grafo_export.h"

namespace Grafo::Graphics {

// The agents of a pipeline in their order.
//
// AddAgent by name makes the agent from the class factory's prototype of
// that name (ObjModel::Factory), so a prototype registered under a name
// stands in for the standard agent of that name. "::StdDrawAgents" adds the
// standard list. The standard agents are registered in the factory the
// first time a list or stage is made.
class GRAFO_EXPORT ListOfAgents : public Objects::AObject {
public:
    ListOfAgents();

    // False (with a warning, nothing added) for a name the factory does not
    // know or that makes no agent.
    bool AddAgent(const Objects::Name* name, AAgent** created = nullptr);
    void AddAgent(AAgent* agent);
    // A list from names separated by commas (each trimmed).
    static Objects::AutoPtr<ListOfAgents> FromText(const std::wstring& names);

    int Count() const { return int(m_agents.size()); }
    AAgent* Agent(int i) const { return i >= 0 && i < Count() ? m_agents[size_t(i)].get() : nullptr; }
    // The first agent answering the name, or null.
    AAgent* Find(const Objects::Name* name) const;
    bool Remove(AAgent* agent);
    void Clear() { m_agents.clear(); }

    // The standard drawing list: "RealizeBoxAgent,FrustumAgent,LODAgent,
    // SwapAgent,TextureAgent,TransparencyAgent,DrawAgent".
    static const std::wstring& StandardDrawAgents();
    // Registers the standard agents' prototypes (once).
    static void RegisterStandardAgents();

    const Objects::Name* ClassName() const override;
    Objects::AObject* GetInterface(const Objects::Name* name) override;
    // A list of clones of the agents.
    Objects::AObject* Clone() const override;

private:
    std::vector<Objects::AutoPtr<AAgent>> m_agents;
};

} // namespace Grafo::Graphics
