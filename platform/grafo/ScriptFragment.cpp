/*
 * Stores script commands in the order they are added and hands itself to a ScriptInterpreter to be
 * run.
 */
#include "ScriptFragment.h"

#include "ScriptInterpreter.h"

namespace Grafo::Graphics {

ScriptFragment::ScriptFragment(const Objects::Name* name, int featureLevel, int type, const std::wstring& description)
    : Devices::AFragment(name, featureLevel, type, description)
{
}

void ScriptFragment::AddCommand(const wchar_t* word, const wchar_t* a1, const wchar_t* a2, const wchar_t* a3,
                                const wchar_t* a4, const wchar_t* a5, const wchar_t* a6)
{
    Command c;
    // A null word is stored as an empty one, which the interpreter refuses as an unknown command.
    c.word = word ? word : L"";
    for (const wchar_t* a : {a1, a2, a3, a4, a5, a6}) {
        // With a1 "x", a2 null and a3 "y", the command keeps the single argument "x".
        if (!a)
            break;
        c.arguments.emplace_back(a);
    }
    m_commands.push_back(std::move(c));
}

void ScriptFragment::AddCommand(const std::wstring& word, const std::vector<std::wstring>& arguments)
{
    m_commands.push_back(Command{word, arguments});
}

bool ScriptFragment::Run(ScriptInterpreter& interpreter)
{
    // The interpreter reads the list back through Commands, and its result is passed on unchanged.
    return interpreter.Execute(*this);
}

const Objects::Name* ScriptFragment::ClassName() const
{
    static const Objects::Name* name = Objects::Intern(L"ScriptFragment");
    return name;
}

Objects::AObject* ScriptFragment::GetInterface(const Objects::Name* name)
{
    return name == ScriptFragment::ClassName() ? this : AFragment::GetInterface(name);
}

} // namespace Grafo::Graphics
