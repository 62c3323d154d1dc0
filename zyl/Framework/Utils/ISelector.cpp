#include "Utils/ISelector.h"

#include <atomic>

namespace zyl {

namespace {

std::atomic<ISelector::Factory> g_factory{nullptr};

} // namespace

ISelector::~ISelector() = default;

void ISelector::SetSelectableClassIDs(const std::set<short>&) {}
void ISelector::EnableMouseOver() {}
void ISelector::DisableMouseOver() {}
bool ISelector::IsMouseOverEnabled() const { return false; }
bool ISelector::UpdateMouseOver(const Vec<2, int>&) { return false; }
void ISelector::SetMouseOverColor(const Color4B&) {}

ISelector* ISelector::Create(ZylView* view, const Color4B& mouseOverColor)
{
    Factory factory = g_factory.load();
    if (!view || !factory)
        return nullptr;
    return factory(view, mouseOverColor);
}

ISelector::Factory ISelector::SetFactory(Factory factory) { return g_factory.exchange(factory); }

} // namespace zyl
