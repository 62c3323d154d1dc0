/*
 * Holds the parameters of a graph step and the links that feed its inputs. Parameters are
 * addressed by index, and m_links uses the input's index too but grows only when an input is
 * linked, so it may be shorter than the input set. Running the step is left to subclasses.
 */
#include "AFragment.h"

namespace Grafo::Devices {

AFragment::AFragment(const Objects::Name* name, int featureLevel, int type, const std::wstring& description)
    : m_name(name)
    , m_featureLevel(featureLevel)
    , m_type(type)
    , m_description(description)
    , m_inputs(new AParameterSet)
    , m_outputs(new AParameterSet)
{
}

// A copy has parameters of its own (with the same values) and no links.
AFragment::AFragment(const AFragment& other)
    : Objects::AObject(other)
    , m_name(other.m_name)
    , m_featureLevel(other.m_featureLevel)
    , m_type(other.m_type)
    , m_description(other.m_description)
    , m_inputs(new AParameterSet)
    , m_outputs(new AParameterSet)
{
    // Clones are added in index order, so that indices used with the original also fit the copy.
    for (int i = 0; i < other.m_inputs->Count(); ++i)
        m_inputs->Add(Objects::AutoPtr<AParameter>(static_cast<AParameter*>(other.m_inputs->Parameter(i)->Clone())));
    for (int i = 0; i < other.m_outputs->Count(); ++i)
        m_outputs->Add(Objects::AutoPtr<AParameter>(static_cast<AParameter*>(other.m_outputs->Parameter(i)->Clone())));
}

AFragment::~AFragment() = default;

int AFragment::InParameter(const Objects::Name* name, int type)
{
    // A name already present wins: its index is returned and the type argument is ignored.
    const int at = m_inputs->IndexOf(name);
    if (at >= 0)
        return at;
    return m_inputs->Add(Objects::AutoPtr<AParameter>(new AParameter(name, AParameter::EType(type))));
}

int AFragment::OutParameter(const Objects::Name* name, int type)
{
    const int at = m_outputs->IndexOf(name);
    if (at >= 0)
        return at;
    return m_outputs->Add(Objects::AutoPtr<AParameter>(new AParameter(name, AParameter::EType(type))));
}

// The pointer goes into m_links, so a later LinkInput that grows the vector makes it invalid.
const AFragment::Link* AFragment::InputLink(int input) const
{
    if (input < 0 || size_t(input) >= m_links.size() || !m_links[size_t(input)].from)
        return nullptr;
    return &m_links[size_t(input)];
}

void AFragment::LinkInput(int input, AFragment* from, int output)
{
    if (input < 0 || input >= m_inputs->Count())
        return;
    // Linking input 2 first gives three entries; 0 and 1 have a null from, which InputLink reports
    // as no link.
    if (m_links.size() <= size_t(input))
        m_links.resize(size_t(input) + 1);
    // Replaces an earlier link, and a null from removes it. The link holds a reference, so the
    // source fragment stays alive with it.
    m_links[size_t(input)] = Link{Objects::AutoPtr<AFragment>(from), output};
}

const Objects::Name* AFragment::ClassName() const
{
    static const Objects::Name* name = Objects::Intern(L"AFragment");
    return name;
}

Objects::AObject* AFragment::GetInterface(const Objects::Name* name)
{
    return name == AFragment::ClassName() ? this : AObject::GetInterface(name);
}

} // namespace Grafo::Devices
