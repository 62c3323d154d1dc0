/*
 * Draws water through one of two variants of an effect file, plain or with alpha test, chosen in
 * Update from the context. Effect-wide values such as the timer are kept in one shared instance
 * per variant, while each water instance carries nested data for the variant it was last drawn
 * with. Update brings both sets of values together in the nested instance and then updates the
 * variant. Activate, Terminate and the pass calls forward to the current variant, and
 * m_currentActive tells whether that variant has to be terminated.
 */
#include "ZYLWaterEffect.h"

#include "ADrawContext.h"
#include "AParameter.h"
#include "AParameterSet.h"
#include "DeviceCaches.h"
#include "GrafoTextureCache.h"
#include "GrafoUtil.h"
#include "NestedEffectData.h"
#include "TextureInstance.h"
#include "ZYLWaterEffectInstance.h"

namespace zyl {

namespace {

using Grafo::Objects::AutoPtr;
using namespace Grafo::Devices;

// Indexed by slot, so the order must match the slot constants of the class.
const wchar_t* const kNames[ZYLWaterEffect::SlotCount] = {L"gImpostorTexture", L"gWaterMask", L"gSampler",
                                                          L"NormalTexture",    L"gTimer",     L"gEnvTexture"};

} // namespace

const wchar_t* const* ZYLWaterEffect::ValueNames()
{
    return kNames;
}

ZYLWaterEffect::ZYLWaterEffect(AVirtualDevice& device, bool useWaterMask) : ARenderEffect(device)
{
    // The list grows between the two loads: variant 0 gets at most the water-mask macro, variant 1
    // gets the same plus ALPHA_TEST. Loading both after the second macro would make them equal.
    GrafoUtil::MacroList macros;
    if (useWaterMask)
        macros.emplace_back("ZYL_USE_WATER_MASK", "");
    m_variants[0] = GrafoUtil::LoadFXEffect(device, L"", L"PV_WaterEffect10.fx", L"", macros, true);
    macros.emplace_back("ALPHA_TEST", "");
    m_variants[1] = GrafoUtil::LoadFXEffect(device, L"", L"PV_WaterEffect10.fx", L"", macros, true);
    for (int v = 0; v < 2; ++v) {
        // An index of -1 marks a value that cannot be written; a variant that failed to load keeps
        // -1 in all its slots.
        m_variantIndices[v].assign(SlotCount, -1);
        if (!m_variants[v])
            continue;
        for (int s = 0; s < SlotCount; ++s)
            m_variantIndices[v][size_t(s)] = m_variants[v]->IndexOf(Grafo::Objects::Intern(kNames[s]));
    }
    // The wave normal map, shared by both variants; a missing file leaves an
    // empty texture.
    AutoPtr<ASimpleTexture> waves = device.Caches().Textures().Acquire(L"waves2.dds");
    AutoPtr<TextureInstance> normals(new TextureInstance(waves.get()));
    SetOnVariants(NormalTexture, [&](ParameterValues& values, int index) { values.AsTexture(index, normals.get()); });
}

ZYLWaterEffect::~ZYLWaterEffect() = default;

void ZYLWaterEffect::SetOnVariants(int slot, const std::function<void(ParameterValues&, int)>& set)
{
    // The alpha-test variant first, then the plain one. The values live in
    // one shared instance per variant; each draw's nested instance takes
    // them over (see Update).
    for (int v = 1; v >= 0; --v) {
        if (!m_variants[v] || m_variantIndices[v][size_t(slot)] < 0)
            continue;
        // Made on the first value that the variant can take, so a shared instance may still be
        // null when Update looks for it.
        if (!m_shared[v])
            m_shared[v] = m_variants[v]->NewInstance();
        set(m_shared[v]->Values(), m_variantIndices[v][size_t(slot)]);
    }
}

// Both variants get the time, so the waves do not jump when a draw switches between them.
void ZYLWaterEffect::setTimer(float time)
{
    SetOnVariants(Timer, [time](ParameterValues& values, int index) { values.AsFloat(index, time); });
}

void ZYLWaterEffect::setEnvTexture(TextureInstance* texture)
{
    SetOnVariants(EnvTexture, [texture](ParameterValues& values, int index) { values.AsTexture(index, texture); });
}

// Variant 0 answers for both; without it the result is null.
AutoPtr<VertexFormat> ZYLWaterEffect::RequiredVertexFormat(const EffectInstance*)
{
    return m_variants[0] ? m_variants[0]->RequiredVertexFormat(nullptr) : nullptr;
}

EffectInstance* ZYLWaterEffect::NewInstance()
{
    return new ZYLWaterEffectInstance(*this, NextInstanceSerial());
}

bool ZYLWaterEffect::Activate(ADrawContext& context, bool force)
{
    // A second call while active must not activate the variant again, since Terminate ends it only
    // once.
    if (IsActive())
        return true;
    if (!ARenderEffect::Activate(context, force))
        return false;
    // The variant's result is kept apart from the return value, so that Terminate ends the variant
    // only if it really started.
    if (m_current)
        m_currentActive = m_current->Activate(context, true);
    return true;
}

void ZYLWaterEffect::Terminate()
{
    // The variant ends before the base class, the reverse of the order in Activate.
    if (m_current && m_currentActive)
        m_current->Terminate();
    m_currentActive = false;
    ARenderEffect::Terminate();
}

void ZYLWaterEffect::Update(ADrawContext& context, const EffectInstance& instance)
{
    ARenderEffect::Update(context, instance);
    auto& target = const_cast<EffectInstance&>(instance);
    const int chosen = context.AlphaTestEnabled() ? 1 : 0;
    IRenderEffect* variant = m_variants[chosen].get();
    // The old variant must end before the new one starts. The switch happens in the middle of
    // drawing, so the new one is activated here and does not wait for the next Activate.
    if (variant != m_current.get()) {
        if (m_current && m_currentActive)
            m_current->Terminate();
        m_currentActive = false;
        m_current = variant;
        if (m_current)
            m_currentActive = m_current->Activate(context, true);
        target.EffectData(nullptr);
    }
    m_currentIndices = m_variantIndices[chosen];
    if (!m_current)
        return; // no water file: nothing is drawn
    auto* nested = dynamic_cast<NestedEffectData*>(target.EffectData());
    bool fresh = false;
    // Dropping the data at a switch reaches only the instance being drawn. Others still hold data
    // of the former variant: if A's draw switches to alpha test, B is caught here by the effect
    // comparison on its own next draw.
    if (!nested || nested->Effect() != m_current.get() || !nested->Instance()) {
        nested = new NestedEffectData(m_current.get());
        target.EffectData(nested);
        fresh = true;
    }
    ParameterValues& out = nested->Instance()->Values();
    auto* water = dynamic_cast<ZYLWaterEffectInstance*>(&target);
    // New nested data has none of the instance's values, so it is filled even when the instance is
    // clean.
    if ((fresh || target.IsDirty()) && m_currentIndices[ImpostorTexture] >= 0 && water) {
        out.AsTexture(m_currentIndices[ImpostorTexture], water->impostorTexture());
        out.AsTexture(m_currentIndices[WaterMask], water->waterMaskTexture());
        // Without an impostor texture there is no sampler state to read, and the nested sampler
        // value stays as it is.
        if (water->impostorTexture())
            out.AsSampler(m_currentIndices[Sampler], water->impostorTexture()->SamplerState());
        target.ClearDirty();
    }
    // The effect-wide values: written only when they differ, so that an
    // unchanged frame uploads nothing.
    if (const EffectInstance* shared = m_shared[chosen].get()) {
        const ParameterValues& from = shared->Values();
        const int timer = m_currentIndices[Timer];
        if (timer >= 0 && out.AsFloat(timer) != from.AsFloat(timer))
            out.AsFloat(timer, from.AsFloat(timer));
        // Textures are compared by object, not by content: only a different texture instance
        // causes a write.
        for (int slot : {NormalTexture, EnvTexture}) {
            const int index = m_currentIndices[size_t(slot)];
            if (index >= 0 && out.AsTexture(index) != from.AsTexture(index))
                out.AsTexture(index, from.AsTexture(index));
        }
    }
    // Comes last, so that the variant sees the instance's values and the effect-wide ones in the
    // same draw.
    m_current->Update(context, *nested->Instance());
}

unsigned ZYLWaterEffect::GetPassCount(ADrawContext& context)
{
    ARenderEffect::GetPassCount(context);
    // Without a variant there are 0 passes, so a loop over the passes draws nothing.
    return m_current ? m_current->GetPassCount(context) : 0;
}

bool ZYLWaterEffect::ActivatePass(ADrawContext& context, unsigned pass)
{
    ARenderEffect::ActivatePass(context, pass);
    // Reports failure when there is no variant, and otherwise passes on the variant's own result.
    return m_current && m_current->ActivatePass(context, pass);
}

const Grafo::Objects::Name* ZYLWaterEffect::ClassName() const
{
    static const Grafo::Objects::Name* name = Grafo::Objects::Intern(L"ZYLWaterEffect");
    return name;
}

Grafo::Objects::AObject* ZYLWaterEffect::GetInterface(const Grafo::Objects::Name* name)
{
    return name == ZYLWaterEffect::ClassName() ? this : ARenderEffect::GetInterface(name);
}

} // namespace zyl
