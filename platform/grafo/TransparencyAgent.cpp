/*
 * Splits transparent items out of each visited state into m_list, which is also published as the
 * agent's output object. BeginPass must run before the visits of a pass, since it picks the list
 * and empties it. Visit then leaves opaque items in place and appends one deferred state per
 * transparent item.
 */
#include "TransparencyAgent.h"

#include "ADrawContext.h"
#include "EffectInstance.h"
#include "IRenderItem.h"
#include "TraversalState.h"

namespace Grafo::Graphics {

const Objects::Name* TransparencyAgent::OutputName()
{
    static const Objects::Name* name = Objects::Intern(L"TransparencyList");
    return name;
}

TransparencyAgent::TransparencyAgent() : m_list(new TraversalStateList)
{
    Objects::AutoPtr<Devices::AParameter> output(
        new Devices::AParameter(OutputName(), Devices::AParameter::TYPE_COUNTEDOBJECT));
    output->SetObject(m_list.get());
    Outputs()->Add(output);
}

bool TransparencyAgent::BeginPass(Devices::ADrawContext&, Objects::IWorld*, bool)
{
    // Read again for each pass; if the output is missing or holds another type, the previous list
    // stays in use.
    if (Devices::AParameter* output = Outputs()->Find(OutputName()))
        if (auto* list = dynamic_cast<TraversalStateList*>(output->AsObject()))
            m_list = list;
    m_list->Clear();
    return false;
}

int TransparencyAgent::Visit(Devices::ADrawContext& context, TraversalState* state, Objects::IWorldIterator**)
{
    if (!state || state->ItemCount() == 0)
        return AGENT_CONTINUE;
    auto* override = dynamic_cast<Devices::EffectInstance*>(context.OverrideEffectInstance());
    auto& items = state->RenderItems();
    for (size_t i = 0; i < items.size();) {
        // An item left without an instance counts as opaque and stays.
        Devices::EffectInstance* instance = override ? override : items[i]->EffectInst();
        if (instance && instance->IsTransparent(context)) {
            Objects::AutoPtr<TraversalState> deferred(TraversalState::NewTraversalState(state));
            deferred->WorldBox();
            deferred->AddItem(items[i].get());
            deferred->OverrideInstance(override);
            m_list->Add(deferred.get());
            // The index stays put after an erase: with items A, B, C and B transparent, C moves to
            // index 1 and is tested next.
            items.erase(items.begin() + std::ptrdiff_t(i));
        } else {
            ++i;
        }
    }
    return AGENT_CONTINUE;
}

const Objects::Name* TransparencyAgent::ClassName() const
{
    static const Objects::Name* name = Objects::Intern(L"TransparencyAgent");
    return name;
}

Objects::AObject* TransparencyAgent::GetInterface(const Objects::Name* name)
{
    return name == TransparencyAgent::ClassName() ? this : AAgent::GetInterface(name);
}

} // namespace Grafo::Graphics
