/*
 * Fills in the blend settings in the constructors and gives each state an interned name, which
 * also serves as its class name.
 */
#include "BlendStates.h"

namespace Grafo::Devices {

BlendOff::BlendOff() {}

const Objects::Name* BlendOff::StateName() const
{
    static const Objects::Name* name = Objects::Intern(L"BlendOff");
    return name;
}

BlendMultOver::BlendMultOver()
{
    for (int i = 0; i < MaxTargets; ++i)
        SetBlendEnable(i, true);
    // The source colour must already be multiplied by its alpha. White at alpha 0.5 arrives as
    // 0.5, and over 0.2 gives 0.5 + 0.5 x 0.2 = 0.6.
    SetColorBlend(BLEND_ONE, BLEND_INV_SRC_ALPHA, BLEND_OP_ADD);
    SetAlphaBlend(BLEND_ONE, BLEND_INV_SRC_ALPHA, BLEND_OP_ADD);
}

const Objects::Name* BlendMultOver::StateName() const
{
    static const Objects::Name* name = Objects::Intern(L"BlendMultOver");
    return name;
}

} // namespace Grafo::Devices
