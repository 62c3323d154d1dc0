/*
 * Supplies the stage interface's class name and answers queries for it, leaving other names to
 * AObject.
 */
#include "IStage.h"

namespace Grafo::Graphics {

const Objects::Name* IStage::ClassName() const
{
    static const Objects::Name* name = Objects::Intern(L"IStage");
    return name;
}

Objects::AObject* IStage::GetInterface(const Objects::Name* name)
{
    return name == IStage::ClassName() ? this : Objects::AObject::GetInterface(name);
}

} // namespace Grafo::Graphics
