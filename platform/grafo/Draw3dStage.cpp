/*
 * Answers for the stage's own class name and leaves other interface requests to BaseStage.
 */
#include "Draw3dStage.h"

namespace Grafo::Graphics {

const Objects::Name* Draw3dStage::ClassName() const
{
    static const Objects::Name* name = Objects::Intern(L"Draw3dStage");
    return name;
}

Objects::AObject* Draw3dStage::GetInterface(const Objects::Name* name)
{
    return name == Draw3dStage::ClassName() ? this : BaseStage::GetInterface(name);
}

} // namespace Grafo::Graphics
