/*
 * Builds ten fixed rasterizer states, each a combination of fill mode, cull mode and multisample
 * flag. A constructor hands the device to ARasterizerState and then sets the three values through
 * the base class, so a new object needs no further setup. StateName returns an interned name and
 * ClassName in the header forwards to it, so one pointer serves for both. The text is what a state
 * is looked up by, so renaming one means changing the scripts and callers that ask for it.
 */
#include "RasterizerStates.h"

namespace Grafo::Devices {

FillNoCull::FillNoCull(AVirtualDevice* device) : ARasterizerState(device)
{
    SetFillMode(FILL_SOLID);
    SetCullMode(CULL_NONE);
    SetMultisampleEnable(false);
}

const Objects::Name* FillNoCull::StateName() const
{
    // Interned on the first call; later calls return the same pointer. C++ makes the
    // initialisation of a function-local static thread safe, so first calls may come from several
    // threads.
    static const Objects::Name* name = Objects::Intern(L"FillNoCull");
    return name;
}

// Sets the same three values as FillNoCull and differs in name alone, so a change to one does not
// reach the other.
FillZNoBlendNoCull::FillZNoBlendNoCull(AVirtualDevice* device) : ARasterizerState(device)
{
    SetFillMode(FILL_SOLID);
    SetCullMode(CULL_NONE);
    SetMultisampleEnable(false);
}

const Objects::Name* FillZNoBlendNoCull::StateName() const
{
    static const Objects::Name* name = Objects::Intern(L"FillZNoBlendNoCull");
    return name;
}

FillCullBack::FillCullBack(AVirtualDevice* device) : ARasterizerState(device)
{
    SetFillMode(FILL_SOLID);
    SetCullMode(CULL_BACK);
    SetMultisampleEnable(false);
}

const Objects::Name* FillCullBack::StateName() const
{
    static const Objects::Name* name = Objects::Intern(L"FillCullBack");
    return name;
}

FillCullFront::FillCullFront(AVirtualDevice* device) : ARasterizerState(device)
{
    SetFillMode(FILL_SOLID);
    // Drops the faces turned towards the viewer, which leaves the far inside of a closed solid.
    SetCullMode(CULL_FRONT);
    SetMultisampleEnable(false);
}

const Objects::Name* FillCullFront::StateName() const
{
    static const Objects::Name* name = Objects::Intern(L"FillCullFront");
    return name;
}

WireNoCull::WireNoCull(AVirtualDevice* device) : ARasterizerState(device)
{
    SetFillMode(FILL_WIREFRAME);
    SetCullMode(CULL_NONE);
    SetMultisampleEnable(false);
}

const Objects::Name* WireNoCull::StateName() const
{
    static const Objects::Name* name = Objects::Intern(L"WireNoCull");
    return name;
}

WireCullBack::WireCullBack(AVirtualDevice* device) : ARasterizerState(device)
{
    SetFillMode(FILL_WIREFRAME);
    SetCullMode(CULL_BACK);
    SetMultisampleEnable(false);
}

const Objects::Name* WireCullBack::StateName() const
{
    static const Objects::Name* name = Objects::Intern(L"WireCullBack");
    return name;
}

MSAAFillNoCull::MSAAFillNoCull(AVirtualDevice* device) : ARasterizerState(device)
{
    SetFillMode(FILL_SOLID);
    SetCullMode(CULL_NONE);
    // From here down the flag is on; the four states otherwise repeat FillNoCull, FillCullBack,
    // WireNoCull and WireCullBack.
    SetMultisampleEnable(true);
}

const Objects::Name* MSAAFillNoCull::StateName() const
{
    static const Objects::Name* name = Objects::Intern(L"MSAAFillNoCull");
    return name;
}

MSAAFillCullBack::MSAAFillCullBack(AVirtualDevice* device) : ARasterizerState(device)
{
    SetFillMode(FILL_SOLID);
    SetCullMode(CULL_BACK);
    SetMultisampleEnable(true);
}

const Objects::Name* MSAAFillCullBack::StateName() const
{
    static const Objects::Name* name = Objects::Intern(L"MSAAFillCullBack");
    return name;
}

MSAAWireNoCull::MSAAWireNoCull(AVirtualDevice* device) : ARasterizerState(device)
{
    SetFillMode(FILL_WIREFRAME);
    SetCullMode(CULL_NONE);
    SetMultisampleEnable(true);
}

const Objects::Name* MSAAWireNoCull::StateName() const
{
    static const Objects::Name* name = Objects::Intern(L"MSAAWireNoCull");
    return name;
}

MSAAWireCullBack::MSAAWireCullBack(AVirtualDevice* device) : ARasterizerState(device)
{
    SetFillMode(FILL_WIREFRAME);
    SetCullMode(CULL_BACK);
    SetMultisampleEnable(true);
}

const Objects::Name* MSAAWireCullBack::StateName() const
{
    static const Objects::Name* name = Objects::Intern(L"MSAAWireCullBack");
    return name;
}

} // namespace Grafo::Devices
