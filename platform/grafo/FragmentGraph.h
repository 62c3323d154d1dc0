#pragma once

#include <vector>

#include "AFragment.h"
#include "AutoPtr.h"
#include "grafo_export.h"

namespace Grafo::Graphics {
class ScriptInterpreter;
}

namespace Grafo::Devices {

// Fragments connected output to input, run in an order where every
// fragment comes after those that feed it. The graph's inputs are the
// unconnected inputs of its fragments by name: setting one sets it for
// every fragment that has an input of that name.
class GRAFO_EXPORT FragmentGraph : public Objects::AObject {
public:
    FragmentGraph();

    // Connects output of from to input of to. False for a bad index.
    static bool Connect(AFragment* from, int output, AFragment* to, int input);
    // Adds the fragment that ends in output and, before it, every fragment
    // that feeds it (directly or not). The flag is kept for the callers.
    bool AddGraph(AFragment* end, bool flag = false);
    int Count() const { return int(m_fragments.size()); }
    AFragment* Fragment(int i) const { return i >= 0 && i < Count() ? m_fragments[size_t(i)].get() : nullptr; }
    AParameterSet* Inputs() const { return m_inputs.get(); }

    // Runs the fragments in order; stops at the first failure (false).
    bool Interpret(Graphics::ScriptInterpreter& interpreter);

    const Objects::Name* ClassName() const override;
    Objects::AObject* GetInterface(const Objects::Name* name) override;

protected:
    ~FragmentGraph() override;

private:
    void Add(AFragment* fragment, std::vector<AFragment*>& visiting);

    std::vector<Objects::AutoPtr<AFragment>> m_fragments;
    Objects::AutoPtr<AParameterSet> m_inputs;
};

} // namespace Grafo::Devices
