#pragma once

#include <string>
#include <vector>

#include "AFragment.h"
#include "grafo_export.h"

namespace Grafo::Graphics {

// A fragment whose work is a list of script commands: a command word and up
// to six text arguments. An argument beginning with "@" names a parameter
// of the fragment (an input first, else an output). ScriptInterpreter runs
// the commands.
class GRAFO_EXPORT ScriptFragment : public Devices::AFragment {
public:
    struct Command {
        std::wstring word;
        std::vector<std::wstring> arguments;
    };

    ScriptFragment(const Objects::Name* name, int featureLevel = 20, int type = 13,
                   const std::wstring& description = std::wstring());

    // Null arguments end the list (those after a null are not taken).
    void AddCommand(const wchar_t* word, const wchar_t* a1 = nullptr, const wchar_t* a2 = nullptr,
                    const wchar_t* a3 = nullptr, const wchar_t* a4 = nullptr, const wchar_t* a5 = nullptr,
                    const wchar_t* a6 = nullptr);
    // More than six arguments are kept so that the interpreter can refuse
    // the command with its position.
    void AddCommand(const std::wstring& word, const std::vector<std::wstring>& arguments);
    const std::vector<Command>& Commands() const { return m_commands; }

    bool Run(ScriptInterpreter& interpreter) override;

    const Objects::Name* ClassName() const override;
    Objects::AObject* GetInterface(const Objects::Name* name) override;
    Objects::AObject* Clone() const override { return new ScriptFragment(*this); }

protected:
    ScriptFragment(const ScriptFragment& other) = default;
    ~ScriptFragment() override = default;

private:
    std::vector<Command> m_commands;
};

} // namespace Grafo::Graphics
