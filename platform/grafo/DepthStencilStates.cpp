/*
 * Each constructor fixes one combination of depth test, depth write and comparison, and StateName
 * gives the interned name it goes by.
 */
#include "DepthStencilStates.h"

namespace Grafo::Devices {

ZOff::ZOff()
{
    SetDepthEnable(false);
    SetDepthWrite(false);
    SetDepthFunc(COMPARISON_ALWAYS);
}

const Objects::Name* ZOff::StateName() const
{
    static const Objects::Name* name = Objects::Intern(L"ZOff");
    return name;
}

ZLess::ZLess()
{
    SetDepthEnable(true);
    SetDepthWrite(true);
    SetDepthFunc(COMPARISON_LESS);
}

const Objects::Name* ZLess::StateName() const
{
    static const Objects::Name* name = Objects::Intern(L"ZLess");
    return name;
}

ZLessEqual::ZLessEqual()
{
    SetDepthEnable(true);
    SetDepthWrite(true);
    // A fragment at exactly the stored depth passes, so the same geometry can be drawn again over
    // itself; under ZLess it would fail.
    SetDepthFunc(COMPARISON_LESS_EQUAL);
}

const Objects::Name* ZLessEqual::StateName() const
{
    static const Objects::Name* name = Objects::Intern(L"ZLessEqual");
    return name;
}

ZLessNoW::ZLessNoW()
{
    SetDepthEnable(true);
    // Fragments are still hidden by nearer depths already stored, but leave no depth themselves,
    // so they do not hide what is drawn later.
    SetDepthWrite(false);
    SetDepthFunc(COMPARISON_LESS);
}

const Objects::Name* ZLessNoW::StateName() const
{
    static const Objects::Name* name = Objects::Intern(L"ZLessNoW");
    return name;
}

} // namespace Grafo::Devices
