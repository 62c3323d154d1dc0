#include "GroupNode.h"

#include "ARenderList.h"

namespace Grafo::Graphics {

GroupNode::~GroupNode() = default;

void GroupNode::World(Objects::IWorld* world)
{
    m_world = world;
    SetFlags(BOX_VALID, false);
}

bool GroupNode::AddChild(ARenderNode* node)
{
    if (!m_world)
        m_world = new ARenderList;
    auto* list = dynamic_cast<ARenderList*>(m_world.get());
    if (!list || !node)
        return false;
    list->Add(node);
    SetFlags(BOX_VALID, false);
    return true;
}

bool GroupNode::RemoveChild(ARenderNode* node)
{
    auto* list = dynamic_cast<ARenderList*>(m_world.get());
    if (!list || !list->Remove(node))
        return false;
    SetFlags(BOX_VALID, false);
    return true;
}

void GroupNode::RecomputeWorldBox()
{
    SetFlags(BOX_VALID, false);
    WorldBox();
}

Objects::SBox3 GroupNode::LocalBox()
{
    return m_world ? m_world->Bounds(0) : Objects::SBox3();
}

const Objects::Name* GroupNode::ClassName() const
{
    static const Objects::Name* name = Objects::Intern(L"GroupNode");
    return name;
}

Objects::AObject* GroupNode::GetInterface(const Objects::Name* name)
{
    return name == GroupNode::ClassName() ? this : ARenderNode::GetInterface(name);
}

} // namespace Grafo::Graphics
