/*
 * Passes activation, pass and termination calls on to the compiled variant in use, alongside the
 * base class's own handling. UpdateVariant picks the variant by key and fills its nested instance,
 * so it has to run before GetPassCount and ActivatePass, which otherwise find no variant to draw
 * with. The active flag records whether the variant's own Activate succeeded, and Terminate is
 * passed on to the variant just in that case.
 */
#include "SpecializedRenderEffect.h"

#include "ADrawContext.h"
#include "NestedEffectData.h"
#include "ObjModel.h"
#include "SpecializedEffectTable.h"

namespace zyl {

using Grafo::Objects::AutoPtr;
using namespace Grafo::Devices;

SpecializedRenderEffect::SpecializedRenderEffect(AVirtualDevice& device, std::shared_ptr<SpecializedEffectTable> table)
    : ARenderEffect(device)
    , m_table(std::move(table))
{
}

SpecializedRenderEffect::~SpecializedRenderEffect() = default;

AutoPtr<VertexFormat> SpecializedRenderEffect::RequiredVertexFormat(const EffectInstance* instance)
{
    if (!instance) {
        if (m_current)
            return m_current->effect->RequiredVertexFormat(nullptr);
        if (!m_defaultInstance)
            m_defaultInstance = NewInstance();
        instance = m_defaultInstance.get();
    }
    unsigned key = 0;
    if (!FormatKey(*instance, key))
        return nullptr;
    // Looking up a format does not switch variants; the table is asked just when the current
    // variant has another key.
    SpecializedEffect* variant = m_current && m_current->key == key ? m_current : m_table->acquire(key);
    // Without a variant (the file is missing or the key does not compile)
    // there is no format to ask for.
    return variant ? variant->effect->RequiredVertexFormat(nullptr) : nullptr;
}

bool SpecializedRenderEffect::Activate(ADrawContext& context, bool force)
{
    if (IsActive())
        return true;
    if (!ARenderEffect::Activate(context, force))
        return false;
    // A variant that fails to activate does not fail this call; the flag merely stays false, so it
    // is not terminated later.
    if (m_current)
        m_currentActive = m_current->effect->Activate(context, true);
    return true;
}

void SpecializedRenderEffect::Terminate()
{
    if (m_current && m_currentActive)
        m_current->effect->Terminate();
    m_currentActive = false;
    ARenderEffect::Terminate();
}

void SpecializedRenderEffect::SwitchTo(SpecializedEffect* variant, ADrawContext* context)
{
    // The old variant is terminated before the new one is activated, so the two are never active
    // together through this class.
    if (m_current && m_currentActive)
        m_current->effect->Terminate();
    m_currentActive = false;
    m_current = variant;
    if (m_current && context)
        m_currentActive = m_current->effect->Activate(*context, true);
}

void SpecializedRenderEffect::UpdateVariant(ADrawContext& context, EffectInstance& instance, unsigned key,
                                            const std::function<void(EffectInstance& target, bool all)>& translate)
{
    if (!m_current || m_current->key != key) {
        SpecializedEffect* variant = m_table->acquire(key);
        if (!variant) {
            // Returning here leaves the instance's dirty marks in place, and the pass count
            // becomes 0.
            SwitchTo(nullptr, nullptr);
            Grafo::Objects::ObjModel::Warning(L"Failed to update effect.");
            return;
        }
        SwitchTo(variant, &context);
    }
    auto* nested = dynamic_cast<NestedEffectData*>(instance.EffectData());
    bool fresh = false;
    // Nested data made for another variant cannot be reused, because its instance belongs to that
    // variant's effect.
    if (!nested || nested->Effect() != m_current->effect.get() || !nested->Instance()) {
        nested = new NestedEffectData(m_current->effect.get());
        instance.EffectData(nested);
        fresh = true;
    }
    if (fresh || instance.IsDirty()) {
        translate(*nested->Instance(), fresh);
        instance.ClearDirty();
    }
    m_current->effect->Update(context, *nested->Instance());
}

unsigned SpecializedRenderEffect::GetPassCount(ADrawContext& context)
{
    ARenderEffect::GetPassCount(context);
    return m_current ? m_current->effect->GetPassCount(context) : 0;
}

bool SpecializedRenderEffect::ActivatePass(ADrawContext& context, unsigned pass)
{
    ARenderEffect::ActivatePass(context, pass);
    return m_current && m_current->effect->ActivatePass(context, pass);
}

} // namespace zyl
