/*
 * Supplies the do-nothing defaults of the selector interface and sends Create through one
 * process-wide factory pointer, which SetFactory swaps.
 */
#include "Utils/ISelector.h"

#include "Utils/IDBufferSelector.h"

#include <atomic>

namespace zyl {

namespace {

// The ID-buffer selector unless another factory is installed.
std::atomic<ISelector::Factory> g_factory{&IDBufferSelector::Make};

} // namespace

ISelector::~ISelector() = default;

void ISelector::SetSelectableClassIDs(const std::set<short>&) {}
void ISelector::EnableMouseOver() {}
void ISelector::DisableMouseOver() {}
bool ISelector::IsMouseOverEnabled() const
{
    return false;
}
bool ISelector::UpdateMouseOver(const Vec<2, int>&)
{
    return false;
}
void ISelector::SetMouseOverColor(const Color4B&) {}

ISelector* ISelector::Create(ZylView* view, const Color4B& mouseOverColor)
{
    // Read once into a local, so that the null test and the call use the same pointer even if
    // SetFactory exchanges it in between.
    Factory factory = g_factory.load();
    if (!view || !factory)
        return nullptr;
    return factory(view, mouseOverColor);
}

ISelector::Factory ISelector::SetFactory(Factory factory)
{
    return g_factory.exchange(factory);
}

} // namespace zyl
