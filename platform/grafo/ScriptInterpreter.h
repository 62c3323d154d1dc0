#pragma once

#include <map>
#include <string>
#include <vector>

#include "ADrawContext.h"
#include "APipeline.h"
#include "ATarget.h"
#include "AutoPtr.h"
#include "EffectInstance.h"
#include "grafo_export.h"

namespace Grafo::Graphics {

class ScriptFragment;

// Runs script fragments on the device of a draw context. Commands:
//   SetRenderer <renderer> <agents, comma separated or "::StdDrawAgents">
//   SetTarget <slot 0-7> <target or empty>     SetDepthStencil <target or empty>
//   If <parameter> ... EndIf                   (nests; a false, zero or
//                                               null parameter skips)
//   SetCamera <camera>                         Clear "r,g,b,a" <depth> [stencil]
//   SetViewport "x,y,w,h" (all 0: the whole target)
//   SetState RenderState|RasterizerState|BlendState|DepthStencilState <name>
//   Render <world> | Quad                      SetParameter <output> <value>
//   SetEffect <name> <file> [technique] [MACRO=value,...]
//   SetEffectParameter <effect> <parameter> <value>
//   SetTexture <effect> <parameter> <sampler> <target or empty>
//   Declare <name> stateSetter
//   SetStateCommand SetStateParameter <name> <key> <value...> |
//                   CommitNewState <name> | RestorePreviousState <name>
//   RestoreOverrideEffect
// The last SetEffect is the override effect of Render until
// RestoreOverrideEffect. "@name" arguments are the fragment's parameters.
// A world rendered while no depth-stencil target is set is drawn with a
// scratch depth buffer of the targets' size, cleared first. A camera
// parameter given to SetEffectParameter for a matrix sets its view times
// projection.
// An unknown command, a missing parameter, a bad argument count or a bad
// value stops the script with an error naming the fragment and the
// command's position (LastError, and the error handler).
class GRAFO_EXPORT ScriptInterpreter {
public:
    explicit ScriptInterpreter(Devices::ADrawContext* context);
    ~ScriptInterpreter();
    ScriptInterpreter(const ScriptInterpreter&) = delete;
    ScriptInterpreter& operator=(const ScriptInterpreter&) = delete;

    bool Execute(ScriptFragment& fragment);
    const std::wstring& LastError() const { return m_error; }

private:
    struct StateSetter;
    bool Run(ScriptFragment& fragment, size_t index, const std::wstring& word, const std::vector<std::wstring>& args);
    bool Fail(const std::wstring& reason);
    bool Resolve(ScriptFragment& fragment, const std::wstring& argument, Devices::AParameter*& parameter);
    bool ObjectArgument(ScriptFragment& fragment, const std::wstring& argument, Objects::AObject*& object);
    void BindTargets();

    Objects::AutoPtr<Devices::ADrawContext> m_context;
    Objects::AutoPtr<APipeline> m_pipeline;
    std::wstring m_agents;
    Objects::AutoPtr<Devices::ATarget> m_targets[8];
    Objects::AutoPtr<Devices::ATarget> m_depth;
    std::map<std::wstring, Objects::AutoPtr<Devices::EffectInstance>> m_effects;
    Objects::AutoPtr<Devices::EffectInstance> m_override;
    std::map<std::wstring, StateSetter> m_states;
    std::wstring m_error;
    std::wstring m_where;
};

} // namespace Grafo::Graphics
