/*
 * Holds the ordered fragment instances of a scene and the light sets cached for them. Adding or
 * removing an instance ends in Changed, which takes a new key and empties the cache. Lights are
 * not stored apart: the light queries walk the list and pick them out by interface.
 */
#include "GraphicScheme.h"

#include <atomic>

namespace Grafo::Devices {

namespace {

// One counter serves all schemes, so two schemes do not share a key. It starts at 1, and relaxed
// order is enough because only uniqueness matters.
uint64_t NextKey()
{
    static std::atomic<uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

LightInstance* AsLight(Objects::AObject* o)
{
    static const Objects::Name* lightName = Objects::Intern(L"LightInstance");
    return Objects::QueryInterface<LightInstance>(o, lightName);
}

} // namespace

GraphicScheme::GraphicScheme() : m_key(NextKey()) {}

void GraphicScheme::Changed()
{
    m_key = NextKey();
    m_lightSets.clear();
}

void GraphicScheme::AddInstance(Objects::AObject* instance)
{
    if (!instance)
        return;
    // Shadowed lights stay in front of the others.
    LightInstance* light = AsLight(instance);
    if (light && light->IsShadowed()) {
        // Finds the end of the leading run of shadowed lights. With S1, S2, N1 in the list, a new
        // shadowed S3 stops at N1 and gives S1, S2, S3, N1.
        auto it = m_instances.begin();
        while (it != m_instances.end()) {
            LightInstance* l = AsLight(it->get());
            if (!l || !l->IsShadowed())
                break;
            ++it;
        }
        m_instances.insert(it, Objects::AutoPtr<Objects::AObject>(instance));
    } else {
        m_instances.emplace_back(instance);
    }
    Changed();
}

bool GraphicScheme::RemoveInstance(Objects::AObject* instance)
{
    // Removes the first match only; an instance added twice has to be removed twice.
    for (auto it = m_instances.begin(); it != m_instances.end(); ++it)
        if (it->get() == instance) {
            m_instances.erase(it);
            Changed();
            return true;
        }
    return false;
}

Objects::AObject* GraphicScheme::FragmentInstance(int i) const
{
    return i >= 0 && i < int(m_instances.size()) ? m_instances[size_t(i)].get() : nullptr;
}

LightInstance* GraphicScheme::Light(int i) const
{
    // Counts lights only: with light A, another fragment and light B in the list, index 1 gives B.
    // A negative index matches nothing and ends in null.
    int n = 0;
    for (const auto& o : m_instances)
        if (LightInstance* l = AsLight(o.get())) {
            if (n == i)
                return l;
            ++n;
        }
    return nullptr;
}

int GraphicScheme::LightCount() const
{
    int n = 0;
    for (const auto& o : m_instances)
        n += AsLight(o.get()) ? 1 : 0;
    return n;
}

int GraphicScheme::ShadowedLightCount() const
{
    int n = 0;
    for (const auto& o : m_instances) {
        LightInstance* l = AsLight(o.get());
        n += l && l->IsShadowed() ? 1 : 0;
    }
    return n;
}

LightSetList* GraphicScheme::QueryLightSets(uint64_t key, const Objects::Name* family) const
{
    // The family is compared by pointer, so lookups must pass the same Name object that was used
    // when adding.
    auto it = m_lightSets.find({key, family});
    return it == m_lightSets.end() ? nullptr : it->second.get();
}

void GraphicScheme::AddLightSets(uint64_t key, const Objects::Name* family, LightSetList* sets)
{
    // Replaces sets already kept under the same pair.
    m_lightSets[{key, family}] = sets;
}

const Objects::Name* GraphicScheme::ClassName() const
{
    static const Objects::Name* name = Objects::Intern(L"GraphicScheme");
    return name;
}

Objects::AObject* GraphicScheme::GetInterface(const Objects::Name* name)
{
    return name == GraphicScheme::ClassName() ? this : Objects::AObject::GetInterface(name);
}

} // namespace Grafo::Devices
