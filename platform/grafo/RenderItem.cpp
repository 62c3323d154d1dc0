/*
 * Draws a mesh through the effect of an effect instance. Draw picks the instance and passes the
 * item's mesh and planes to the static DrawWith, which also works without an item. DrawWith
 * changes the context's active instance and clip planes for the draw and puts both back
 * afterwards.
 */
#include "RenderItem.h"

#include "ADrawContext.h"
#include "ContextLock.h"
#include "IRenderEffect.h"

namespace Grafo::Devices {

const Objects::Name* IRenderItem::ClassName() const
{
    static const Objects::Name* name = Objects::Intern(L"IRenderItem");
    return name;
}

Objects::AObject* IRenderItem::GetInterface(const Objects::Name* name)
{
    return name == IRenderItem::ClassName() ? this : Objects::AObject::GetInterface(name);
}

void RenderItem::Draw(ADrawContext& context, int)
{
    // An override on the context wins. The cast gives null for no override or one of another type,
    // and then the item's own instance is used.
    auto* override = dynamic_cast<EffectInstance*>(context.OverrideEffectInstance());
    DrawWith(context, override ? override : m_effect.get(), m_geometry.get(), &m_clipPlanes);
}

void RenderItem::DrawWith(ADrawContext& context, EffectInstance* instance, SimpleMesh* geometry,
                          const std::vector<vec4<float>>* clipPlanes)
{
    if (!instance || !geometry)
        return;
    IRenderEffect* effect = instance->Effect();
    if (!effect)
        return;
    ContextLock lock;
    // The item's own clip planes apply while it is drawn.
    std::vector<vec4<float>> saved;
    // Null or empty planes leave the context's planes in force; others replace them rather than
    // add to them.
    const bool clip = clipPlanes && !clipPlanes->empty();
    if (clip) {
        saved = context.ClippingPlanes();
        context.SetClippingPlanes(*clipPlanes);
    }
    Objects::AObject* previous = context.ActiveInstance();
    context.SetActiveInstance(instance);
    const bool activated = effect->Activate(context, true);
    effect->Update(context, *instance);
    const unsigned passes = effect->GetPassCount(context);
    for (unsigned p = 0; p < passes; ++p)
        if (effect->ActivatePass(context, p))
            geometry->Draw(&context, 0);
    effect->PassesFinished(context);
    // Terminate is paired with an Activate that returned true.
    if (activated)
        effect->Terminate();
    context.SetActiveInstance(previous);
    if (clip)
        context.SetClippingPlanes(saved);
    // An item with three passes still counts once.
    if (passes)
        context.CountItemDrawn();
}

const Objects::Name* RenderItem::ClassName() const
{
    static const Objects::Name* name = Objects::Intern(L"RenderItem");
    return name;
}

Objects::AObject* RenderItem::GetInterface(const Objects::Name* name)
{
    return name == RenderItem::ClassName() ? this : IRenderItem::GetInterface(name);
}

} // namespace Grafo::Devices
