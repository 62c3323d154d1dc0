#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "AutoPtr.h"
#include "Vectors.h"
#include "pvvisualization_export.h"

namespace Grafo::Devices {
class IRenderCamera;
}

namespace zyl {

// A small text command interpreter for inspecting and steering the renderer
// while it runs. One command a line: a name, then its arguments; a boolean
// is one token, a vector is "(x, y, z)". The commands only print, toggle and
// move the camera. Output goes to the standard wide error stream. Used on
// the GUI thread; lines arrive through a DebugConsoleReader.
class PVVISUALIZATION_EXPORT DebugConsole {
public:
    class CommandBase {
    public:
        explicit CommandBase(const std::wstring& description) : m_description(description) {}
        virtual ~CommandBase() = default;
        const std::wstring& description() const { return m_description; }
        // Parses its arguments from the rest of the line and runs; false
        // (and nothing run) when they do not parse.
        virtual bool invoke(const std::wstring& rest) = 0;

    private:
        std::wstring m_description;
    };

    class Command0 : public CommandBase {
    public:
        Command0(std::function<void()> f, const std::wstring& description) : CommandBase(description), m_f(std::move(f))
        {
        }
        bool invoke(const std::wstring&) override
        {
            m_f();
            return true;
        }

    private:
        std::function<void()> m_f;
    };

    template <class T>
    class Command1;

    template <class A, class B, class C>
    class Command3;

    DebugConsole();
    virtual ~DebugConsole();

    void registerCamera(const Grafo::Objects::AutoPtr<Grafo::Devices::IRenderCamera>& camera);
    // A later registration under the same name replaces the command.
    void registerCommand(const std::wstring& name, std::function<void()> function, const std::wstring& description);
    void registerCommand(const std::wstring& name, std::function<void(bool)> function, const std::wstring& description);
    void registerCommand(const std::wstring& name, const std::shared_ptr<CommandBase>& command);

    // Runs one command line; an unknown name is a WARN "Unknown command: ".
    void interpretCommand(const std::wstring& line);

    void help();
    void printCameraView();
    void setCameraPos(const Grafo::vec3<float>& position);
    void setCameraUp(const Grafo::vec3<float>& up);
    void setCameraDir(const Grafo::vec3<float>& direction);
    void setCameraView(const Grafo::vec3<float>& position, const Grafo::vec3<float>& direction,
                       const Grafo::vec3<float>& up);

    // --- The text protocol, shared by the command classes.
    // Separators are commas and white space; a token ends at a comma, "(" or
    // white space. text keeps what follows the token.
    static std::wstring NextToken(std::wstring& text);
    // "(x, y, z)" after optional separators; false when it does not parse
    // or a number is the largest float or not a number.
    static bool ParseVector(std::wstring& text, Grafo::vec3<float>& out);
    static bool ParseBool(std::wstring& text);

private:
    void setView(const Grafo::vec3<float>& position, const Grafo::vec3<float>& direction, const Grafo::vec3<float>& up);

    Grafo::Objects::AutoPtr<Grafo::Devices::IRenderCamera> m_camera;
    std::map<std::wstring, std::shared_ptr<CommandBase>> m_commands;
};

template <>
class DebugConsole::Command1<bool> : public DebugConsole::CommandBase {
public:
    Command1(std::function<void(bool)> f, const std::wstring& description) : CommandBase(description), m_f(std::move(f))
    {
    }
    bool invoke(const std::wstring& rest) override
    {
        std::wstring text = rest;
        m_f(ParseBool(text));
        return true;
    }

private:
    std::function<void(bool)> m_f;
};

template <>
class DebugConsole::Command1<Grafo::vec3<float>> : public DebugConsole::CommandBase {
public:
    Command1(std::function<void(const Grafo::vec3<float>&)> f, const std::wstring& description)
        : CommandBase(description)
        , m_f(std::move(f))
    {
    }
    bool invoke(const std::wstring& rest) override
    {
        std::wstring text = rest;
        Grafo::vec3<float> v;
        if (!ParseVector(text, v))
            return false;
        m_f(v);
        return true;
    }

private:
    std::function<void(const Grafo::vec3<float>&)> m_f;
};

template <>
class DebugConsole::Command3<Grafo::vec3<float>, Grafo::vec3<float>, Grafo::vec3<float>>
    : public DebugConsole::CommandBase {
public:
    using Function =
        std::function<void(const Grafo::vec3<float>&, const Grafo::vec3<float>&, const Grafo::vec3<float>&)>;
    Command3(Function f, const std::wstring& description) : CommandBase(description), m_f(std::move(f)) {}
    bool invoke(const std::wstring& rest) override
    {
        std::wstring text = rest;
        Grafo::vec3<float> a, b, c;
        if (!ParseVector(text, a) || !ParseVector(text, b) || !ParseVector(text, c))
            return false;
        m_f(a, b, c);
        return true;
    }

private:
    Function m_f;
};

} // namespace zyl
