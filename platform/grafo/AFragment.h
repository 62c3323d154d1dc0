#pragma once

#include <string>
#include <vector>

#include "AObject.h"
#include "AParameterSet.h"
#include "AutoPtr.h"
#include "grafo_export.h"

namespace Grafo::Graphics {
class ScriptInterpreter;
}

namespace Grafo::Devices {

// A step of a fragment graph: typed input and output parameters (type codes
// of AParameter::EType: 2 bool, 3 int, 25 camera, 27 world, 31 target...)
// and something that runs with them. An input may be connected to an output
// of another fragment; the graph copies the output's value in before the
// fragment runs.
class GRAFO_EXPORT AFragment : public Objects::AObject {
public:
    AFragment(const Objects::Name* name, int featureLevel, int type, const std::wstring& description);

    const Objects::Name* Name() const { return m_name; }
    int FeatureLevel() const { return m_featureLevel; }
    int FragmentType() const { return m_type; }
    const std::wstring& Description() const { return m_description; }
    void SetDescription(const std::wstring& text) { m_description = text; }
    void SetFeatureLevel(int level) { m_featureLevel = level; }
    void SetFragmentType(int type) { m_type = type; }

    AParameterSet* Inputs() const { return m_inputs.get(); }
    AParameterSet* Outputs() const { return m_outputs.get(); }
    // Adds an input (value 0 / null) or an output; the index, or the index
    // of the one of that name already there.
    int InParameter(const Objects::Name* name, int type);
    int OutParameter(const Objects::Name* name, int type);
    int InParameter(const wchar_t* name, int type) { return InParameter(Objects::Intern(name), type); }
    int OutParameter(const wchar_t* name, int type) { return OutParameter(Objects::Intern(name), type); }

    // The fragment output feeding input i (null: none).
    struct Link {
        Objects::AutoPtr<AFragment> from;
        int output = -1;
    };
    const Link* InputLink(int input) const;
    void LinkInput(int input, AFragment* from, int output);

    // Runs the fragment; false (reported) on failure.
    virtual bool Run(Graphics::ScriptInterpreter& interpreter) = 0;

    const Objects::Name* ClassName() const override;
    Objects::AObject* GetInterface(const Objects::Name* name) override;

protected:
    AFragment(const AFragment& other);
    ~AFragment() override;

private:
    const Objects::Name* m_name;
    int m_featureLevel;
    int m_type;
    std::wstring m_description;
    Objects::AutoPtr<AParameterSet> m_inputs;
    Objects::AutoPtr<AParameterSet> m_outputs;
    std::vector<Link> m_links;
};

} // namespace Grafo::Devices
