/*
 * Builds ordered lists of agents from names, with the class factory supplying the objects. The
 * constructor registers the standard prototypes, so they are in place before a list looks up a
 * name. FromText splits a text and hands the names to AddAgent, which calls FromText again for the
 * standard list's name; the recursion ends there because that list does not contain its own name.
 * Lists hold agents by counted pointers and can share them, while Clone fills the new list with
 * clones.
 */
#include "ListOfAgents.h"

#include <mutex>

#include "ClassFactory.h"
#include "DrawAgent.h"
#include "FrustumAgent.h"
#include "LODAgent.h"
#include "NamedAgent.h"
#include "ObjModel.h"
#include "RealizeBoxAgent.h"
#include "TransparencyAgent.h"

namespace Grafo::Graphics {

namespace {

// Blanks alone give an empty text. For L" LODAgent " a is 1 and the last non-blank is at 8, so 8 -
// 1 + 1 = 8 characters remain.
std::wstring Trim(const std::wstring& s)
{
    const size_t a = s.find_first_not_of(L" \t\r\n");
    if (a == std::wstring::npos)
        return std::wstring();
    return s.substr(a, s.find_last_not_of(L" \t\r\n") - a + 1);
}

} // namespace

void ListOfAgents::RegisterStandardAgents()
{
    static std::once_flag once;
    // Each list constructor comes through here; call_once registers a single time and makes
    // threads that arrive meanwhile wait until the prototypes are in.
    std::call_once(once, [] {
        Objects::ClassFactory& f = Objects::ObjModel::Factory();
        f.AddObject(Objects::AutoPtr<Objects::AObject>(new RealizeBoxAgent));
        f.AddObject(Objects::AutoPtr<Objects::AObject>(new FrustumAgent));
        f.AddObject(Objects::AutoPtr<Objects::AObject>(new LODAgent));
        f.AddObject(Objects::AutoPtr<Objects::AObject>(new TransparencyAgent));
        f.AddObject(Objects::AutoPtr<Objects::AObject>(new DrawAgent));
        for (const wchar_t* name :
             {L"SwapAgent", L"TextureAgent", L"EntityAgent", L"RegionCullingAgent", L"SWPickAgent"})
            f.AddObject(Objects::AutoPtr<Objects::AObject>(new NamedAgent(Objects::Intern(name))));
    });
}

const std::wstring& ListOfAgents::StandardDrawAgents()
{
    static const std::wstring list =
        L"RealizeBoxAgent,FrustumAgent,LODAgent,SwapAgent,TextureAgent,TransparencyAgent,DrawAgent";
    return list;
}

ListOfAgents::ListOfAgents()
{
    RegisterStandardAgents();
}

bool ListOfAgents::AddAgent(const Objects::Name* name, AAgent** created)
{
    if (created)
        *created = nullptr;
    static const Objects::Name* standard = Objects::Intern(L"::StdDrawAgents");
    // Shares the temporary list's agents, which outlive it through the pointers copied here.
    // created stays null, as there is no single agent to report.
    if (name == standard) {
        Objects::AutoPtr<ListOfAgents> list = FromText(StandardDrawAgents());
        for (const auto& a : list->m_agents)
            m_agents.push_back(a);
        return true;
    }
    Objects::AutoPtr<Objects::AObject> object = name ? Objects::ObjModel::Factory().Create(name) : nullptr;
    // The factory may hold prototypes that are not agents; the cast gives null for those as well
    // as for a name that made nothing.
    auto* agent = dynamic_cast<AAgent*>(object.get());
    if (!agent) {
        Objects::ObjModel::Warning(L"No agent of this name", name ? name->Text() : std::wstring());
        return false;
    }
    m_agents.emplace_back(agent);
    if (created)
        *created = agent;
    return true;
}

void ListOfAgents::AddAgent(AAgent* agent)
{
    if (agent)
        m_agents.emplace_back(agent);
}

Objects::AutoPtr<ListOfAgents> ListOfAgents::FromText(const std::wstring& names)
{
    Objects::AutoPtr<ListOfAgents> list(new ListOfAgents);
    size_t start = 0;
    // With <= a text ending in a comma gets a last round: for L"A," start becomes 2, equal to the
    // size, where substr still gives an empty piece. Empty pieces are skipped, and an unknown name
    // only warns, so the names after it are still added.
    while (start <= names.size()) {
        const size_t comma = names.find(L',', start);
        const std::wstring piece =
            Trim(names.substr(start, comma == std::wstring::npos ? std::wstring::npos : comma - start));
        if (!piece.empty())
            list->AddAgent(Objects::Intern(piece));
        if (comma == std::wstring::npos)
            break;
        start = comma + 1;
    }
    return list;
}

AAgent* ListOfAgents::Find(const Objects::Name* name) const
{
    for (const auto& a : m_agents)
        if (a->GetInterface(name))
            return a.get();
    return nullptr;
}

// Compares objects, not names, and takes out the first match: an agent added twice stays once. The
// loop must end after erase, which invalidates the iterator.
bool ListOfAgents::Remove(AAgent* agent)
{
    for (auto it = m_agents.begin(); it != m_agents.end(); ++it)
        if (it->get() == agent) {
            m_agents.erase(it);
            return true;
        }
    return false;
}

const Objects::Name* ListOfAgents::ClassName() const
{
    static const Objects::Name* name = Objects::Intern(L"ListOfAgents");
    return name;
}

Objects::AObject* ListOfAgents::GetInterface(const Objects::Name* name)
{
    return name == ListOfAgents::ClassName() ? this : Objects::AObject::GetInterface(name);
}

Objects::AObject* ListOfAgents::Clone() const
{
    auto* copy = new ListOfAgents;
    for (const auto& a : m_agents)
        if (auto* c = dynamic_cast<AAgent*>(a->Clone()))
            copy->m_agents.emplace_back(c);
    return copy;
}

} // namespace Grafo::Graphics
