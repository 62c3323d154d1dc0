/*
 * Maps command names to objects that parse their own arguments, and uses them to print or move a
 * registered camera. interpretCommand cuts the name off a line and passes the remainder to the
 * command's invoke. The parsers consume the front of the text they are given, so successive calls
 * read successive arguments. The camera setters all end in setView and take whatever the command
 * did not supply from the camera's current state. Until a camera is registered, the camera
 * commands do nothing.
 */
#include "DebugConsole.h"

#include <cfloat>
#include <cmath>
#include <cwctype>
#include <iostream>

#include "ADevMatrix.h"
#include "GrafoDebugHelper.h"
#include "IRenderCamera.h"
#include "Log.h"
#include "SharedMatrix.h"
#include "StringUtils.h"

namespace zyl {

namespace {

bool IsSeparator(wchar_t c)
{
    return c == L',' || std::iswspace(c);
}

// Counts first and erases once; text made up of separators alone becomes empty.
void DropSeparators(std::wstring& text)
{
    size_t i = 0;
    while (i < text.size() && IsSeparator(text[i]))
        ++i;
    text.erase(0, i);
}

} // namespace

// The built-in commands go through the same registration as later ones, so they can be replaced by
// name. Their lambdas reach the console through a captured this pointer.
DebugConsole::DebugConsole()
{
    using V = Grafo::vec3<float>;
    registerCommand(
        L"Help", [this] { help(); }, L"Displays list of available commands");
    registerCommand(
        L"PrintCameraView", [this] { printCameraView(); }, L"Displays pos, dir, and up of the camera");
    registerCommand(L"SetCameraPos", std::make_shared<Command1<V>>([this](const V& v) { setCameraPos(v); },
                                                                   L"Set main camera position"));
    registerCommand(L"SetCameraUp", std::make_shared<Command1<V>>([this](const V& v) { setCameraUp(v); },
                                                                  L"Set main camera up vector"));
    registerCommand(L"SetCameraDir", std::make_shared<Command1<V>>([this](const V& v) { setCameraDir(v); },
                                                                   L"Set main camera viewing direction"));
    registerCommand(L"SetCameraView", std::make_shared<Command3<V, V, V>>(
                                          [this](const V& p, const V& d, const V& u) { setCameraView(p, d, u); },
                                          L"Recomputes view matrix from pos, dir up"));
}

DebugConsole::~DebugConsole() = default;

void DebugConsole::registerCamera(const Grafo::Objects::AutoPtr<Grafo::Devices::IRenderCamera>& camera)
{
    m_camera = camera;
}

void DebugConsole::registerCommand(const std::wstring& name, std::function<void()> function,
                                   const std::wstring& description)
{
    m_commands[name] = std::make_shared<Command0>(std::move(function), description);
}

void DebugConsole::registerCommand(const std::wstring& name, std::function<void(bool)> function,
                                   const std::wstring& description)
{
    m_commands[name] = std::make_shared<Command1<bool>>(std::move(function), description);
}

// A null command is ignored, so an existing entry stays and interpretCommand can call what it
// finds without a check.
void DebugConsole::registerCommand(const std::wstring& name, const std::shared_ptr<CommandBase>& command)
{
    if (command)
        m_commands[name] = command;
}

// "SetCameraPos(1,2,3)" yields "SetCameraPos" and leaves "(1,2,3)", so no space is needed before
// the bracket. Text that starts with "(" yields an empty token and keeps the bracket, as does
// nothing but separators, which leaves the text empty.
std::wstring DebugConsole::NextToken(std::wstring& text)
{
    DropSeparators(text);
    size_t end = 0;
    while (end < text.size() && text[end] != L',' && text[end] != L'(' && !std::iswspace(text[end]))
        ++end;
    std::wstring token = text.substr(0, end);
    text.erase(0, end);
    return token;
}

// out is written only on success, but text may already have lost the bracketed part when a number
// fails to parse. The command classes therefore parse a copy of the line.
bool DebugConsole::ParseVector(std::wstring& text, Grafo::vec3<float>& out)
{
    DropSeparators(text);
    if (text.empty() || text[0] != L'(')
        return false;
    const size_t close = text.find(L')');
    if (close == std::wstring::npos)
        return false;
    // For "(1, 2, 3) rest" the closing bracket is at index 8, so 7 characters are taken, "1, 2,
    // 3", and text keeps " rest" for the next argument.
    std::wstring inside = text.substr(1, close - 1);
    text.erase(0, close + 1);
    float v[3];
    // Exactly three tokens are read; anything further inside the brackets is ignored.
    for (float& f : v) {
        // The fallback value becomes FLT_MAX when cast to float, which is what the next test looks
        // for. A genuine FLT_MAX is refused for the same reason.
        f = float(StringUtils::String2Double(NextToken(inside), 3.4028234663852886e38));
        if (f == FLT_MAX || std::isnan(f))
            return false;
    }
    out = Grafo::vec3<float>(v[0], v[1], v[2]);
    return true;
}

bool DebugConsole::ParseBool(std::wstring& text)
{
    return StringUtils::String2Bool(NextToken(text), false);
}

void DebugConsole::interpretCommand(const std::wstring& line)
{
    std::wstring rest = line;
    const std::wstring name = NextToken(rest);
    // The match is exact, including case: "help" does not find "Help". An empty line gives an
    // empty name and is looked up like any other.
    auto it = m_commands.find(name);
    if (it == m_commands.end()) {
        ZYL_LOG_WARN(L"Unknown command: " << name);
        return;
    }
    // A command whose arguments do not parse does nothing, silently.
    it->second->invoke(rest);
}

void DebugConsole::help()
{
    std::wcerr << L"Available Commands:\n";
    // The map keeps its keys sorted, so the list comes out in name order, not in order of
    // registration.
    for (const auto& [name, command] : m_commands)
        std::wcerr << L"\t" << name << L": " << command->description() << L"\n";
}

void DebugConsole::printCameraView()
{
    if (m_camera)
        GrafoDebugHelper::Print(m_camera, true, L"Main Camera:");
}

// Dereferences m_camera unchecked, so each caller tests it first. All three vectors are needed
// because the view matrix is always rebuilt as a whole; when that fails, the camera keeps its old
// one.
void DebugConsole::setView(const Grafo::vec3<float>& p, const Grafo::vec3<float>& d, const Grafo::vec3<float>& u)
{
    Grafo::Objects::ADevMatrix m;
    if (!Grafo::Objects::ADevMatrix::ComputeViewMatrix(p, d, u, m))
        return; // up parallel to the direction: the view stays
    m_camera->SetView(Grafo::Objects::AutoPtr<Grafo::Objects::SharedMatrix>(new Grafo::Objects::SharedMatrix(m)));
}

// Keeps the viewing direction, not a target point, so the camera shifts without turning.
void DebugConsole::setCameraPos(const Grafo::vec3<float>& position)
{
    if (m_camera)
        setView(position, m_camera->ViewDirection(), m_camera->Up());
}

void DebugConsole::setCameraUp(const Grafo::vec3<float>& up)
{
    if (m_camera)
        setView(m_camera->Eye(), m_camera->ViewDirection(), up);
}

// Turns the camera on the spot. The current up vector is passed along, so a direction parallel to
// it leaves the view unchanged.
void DebugConsole::setCameraDir(const Grafo::vec3<float>& direction)
{
    if (m_camera)
        setView(m_camera->Eye(), direction, m_camera->Up());
}

void DebugConsole::setCameraView(const Grafo::vec3<float>& position, const Grafo::vec3<float>& direction,
                                 const Grafo::vec3<float>& up)
{
    if (m_camera)
        setView(position, direction, up);
}

} // namespace zyl
