/*
 * Keeps traversal states and draws them later, sorted by depth. Draw measures each state's world
 * box against the view, sorts, then activates and draws the items state by state. The context's
 * override instance is put back after each state. The states stay in the list until Clear.
 */
#include "TraversalStateList.h"

#include <algorithm>

#include "ADrawContext.h"
#include "ContextLock.h"
#include "EffectInstance.h"
#include "LocalLighting.h"
#include "RenderItem.h"

namespace Grafo::Graphics {

void TraversalStateList::Add(TraversalState* state)
{
    if (state)
        m_states.emplace_back(state);
}

void TraversalStateList::Draw(Devices::ADrawContext& context)
{
    Devices::ContextLock lock;
    std::vector<std::pair<float, TraversalState*>> order;
    order.reserve(m_states.size());
    const vec3<float> eye = context.ViewPosition(), direction = context.ViewDirection();
    for (const auto& s : m_states) {
        const Objects::SBox3& box = s->WorldBox();
        // Signed distance along the view direction: with the eye at the origin looking along (0,
        // 0, -1), a centre at (0, 0, -10) gives 10 and one behind the eye is negative.
        const float depth = box.IsEmpty() ? 0.0f : Dot(box.Center() - eye, direction);
        order.emplace_back(depth, s.get());
    }
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    // Holds a reference, since the context may drop its own once another override is set.
    Objects::AutoPtr<Objects::AObject> base(context.OverrideEffectInstance());
    for (const auto& entry : order) {
        TraversalState* s = entry.second;
        if (Devices::EffectInstance* own = s->OverrideInstance())
            context.SetOverrideEffectInstance(own);
        for (int i = 0; i < s->ItemCount(); ++i) {
            s->ActivateItem(context, i);
            s->Item(i)->Draw(context, 0);
        }
        context.SetOverrideEffectInstance(base.get());
    }
    // ActivateItem clears the scheme before an item, so the one left by the last item has to go
    // here.
    ClearLocalGraphicScheme(context);
}

const Objects::Name* TraversalStateList::ClassName() const
{
    static const Objects::Name* name = Objects::Intern(L"TraversalStateList");
    return name;
}

Objects::AObject* TraversalStateList::GetInterface(const Objects::Name* name)
{
    return name == TraversalStateList::ClassName() ? this : Objects::AObject::GetInterface(name);
}

} // namespace Grafo::Graphics
