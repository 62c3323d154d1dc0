/*
 * Builds a run order over linked fragments and passes values along the links. AddGraph walks back
 * from an end fragment and appends it after its feeders; Interpret then fills the inputs and runs
 * the fragments in that order. Make the links with Connect before AddGraph, because fragments and
 * open inputs are gathered during that walk and not again in Interpret.
 */
#include "FragmentGraph.h"

#include <algorithm>

#include "ObjModel.h"

namespace Grafo::Devices {

FragmentGraph::FragmentGraph() : m_inputs(new AParameterSet) {}

FragmentGraph::~FragmentGraph() = default;

bool FragmentGraph::Connect(AFragment* from, int output, AFragment* to, int input)
{
    if (!from || !to || from == to || output < 0 || output >= from->Outputs()->Count() || input < 0 ||
        input >= to->Inputs()->Count())
        return false;
    to->LinkInput(input, from, output);
    return true;
}

// Depth-first walk. visiting holds the path from the end fragment down to this one, so a fragment
// met again on that path closes a cycle.
void FragmentGraph::Add(AFragment* fragment, std::vector<AFragment*>& visiting)
{
    for (const auto& f : m_fragments)
        if (f.get() == fragment)
            return;
    if (std::find(visiting.begin(), visiting.end(), fragment) != visiting.end())
        return; // a cycle: the fragment is already on its way in
    visiting.push_back(fragment);
    for (int i = 0; i < fragment->Inputs()->Count(); ++i) {
        if (const AFragment::Link* link = fragment->InputLink(i)) {
            Add(link->from.get(), visiting);
        } else {
            AParameter* p = fragment->Inputs()->Parameter(i);
            // Inputs that share a name become one graph input, with the type of the first one met.
            if (m_inputs->IndexOf(p->Name()) < 0)
                m_inputs->Add(Objects::AutoPtr<AParameter>(new AParameter(p->Name(), p->Type())));
        }
    }
    visiting.pop_back();
    // Appended after the loop, so that its feeders already stand before it.
    m_fragments.emplace_back(fragment);
}

bool FragmentGraph::AddGraph(AFragment* end, bool)
{
    if (!end)
        return false;
    std::vector<AFragment*> visiting;
    Add(end, visiting);
    return true;
}

bool FragmentGraph::Interpret(Graphics::ScriptInterpreter& interpreter)
{
    for (const auto& fragment : m_fragments) {
        AParameterSet& inputs = *fragment->Inputs();
        for (int i = 0; i < inputs.Count(); ++i) {
            AParameter* input = inputs.Parameter(i);
            if (const AFragment::Link* link = fragment->InputLink(i)) {
                // Without a cycle the feeder has already run in this pass, so its output is fresh.
                if (AParameter* source = link->from->Outputs()->Parameter(link->output))
                    input->SetValue(source->Value());
            } else if (AParameter* given = m_inputs->Find(input->Name())) {
                input->SetValue(given->Value());
            }
        }
        if (!fragment->Run(interpreter))
            return false;
    }
    return true;
}

const Objects::Name* FragmentGraph::ClassName() const
{
    static const Objects::Name* name = Objects::Intern(L"FragmentGraph");
    return name;
}

Objects::AObject* FragmentGraph::GetInterface(const Objects::Name* name)
{
    return name == FragmentGraph::ClassName() ? this : AObject::GetInterface(name);
}

} // namespace Grafo::Devices
