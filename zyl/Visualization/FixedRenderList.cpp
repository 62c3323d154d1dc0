#include "FixedRenderList.h"

namespace zyl {

namespace GG = Grafo::Graphics;
namespace GO = Grafo::Objects;

namespace {

// Walks a snapshot of the list backwards; the snapshot keeps its nodes alive.
class BackToFrontIterator : public GO::IWorldIterator {
public:
    explicit BackToFrontIterator(GG::ARenderList::Snapshot items) : m_items(std::move(items)), m_next(m_items->size())
    {
    }
    GG::ARenderNode* Next() override { return m_next > 0 ? (*m_items)[--m_next].get() : nullptr; }
    void Reset() override { m_next = m_items->size(); }

private:
    GG::ARenderList::Snapshot m_items;
    size_t m_next;
};

} // namespace

FixedRenderList::~FixedRenderList() = default;

GO::AutoPtr<GO::IWorldIterator> FixedRenderList::NewIterator()
{
    return GO::AutoPtr<GO::IWorldIterator>(new BackToFrontIterator(Items()));
}

const GO::Name* FixedRenderList::ClassName() const
{
    static const GO::Name* name = GO::Intern(L"zyl::FixedRenderList");
    return name;
}

GO::AObject* FixedRenderList::GetInterface(const GO::Name* name)
{
    // The graphics layer's walker asks lists for "ARenderList.OwnOrder"
    // before walking them in their stored order; this list is walked through
    // its iterator, last node first.
    static const GO::Name* ownOrder = GO::Intern(L"ARenderList.OwnOrder");
    if (name == FixedRenderList::ClassName() || name == ownOrder)
        return this;
    return GG::ARenderList::GetInterface(name);
}

} // namespace zyl
