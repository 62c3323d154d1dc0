/*
 * Supplies class names and interface lookup for worlds and their iterators, two separate
 * interfaces that each fall back to AObject.
 */
#include "IWorld.h"

namespace Grafo::Objects {

const Name* IWorldIterator::ClassName() const
{
    static const Name* name = Intern(L"IWorldIterator");
    return name;
}

AObject* IWorldIterator::GetInterface(const Name* name)
{
    return name == IWorldIterator::ClassName() ? this : AObject::GetInterface(name);
}

const Name* IWorld::ClassName() const
{
    static const Name* name = Intern(L"IWorld");
    return name;
}

AObject* IWorld::GetInterface(const Name* name)
{
    // Compares with this class's own name, even when a derived world overrides ClassName.
    return name == IWorld::ClassName() ? this : AObject::GetInterface(name);
}

} // namespace Grafo::Objects
