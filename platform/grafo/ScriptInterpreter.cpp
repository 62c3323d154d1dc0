/*
 * Runs the commands of a ScriptFragment against a draw context. Execute first checks the words,
 * argument counts, parameter names and If nesting of the whole list, then walks it again under the
 * ContextLock, handling If itself and giving the other commands to Run. SetTarget, SetRenderer and
 * SetEffect record their choice in members, and BindTargets passes the recorded targets to the
 * device when Clear, SetViewport or Render needs them. Execute itself resets just the error text,
 * so recorded choices carry over to its next call. Failures go through Fail, which adds the
 * command's position.
 */
#include "ScriptInterpreter.h"

#include <charconv>

#include "ADevMatrix.h"
#include "ASamplerState.h"
#include "DeviceCaches.h"
#include "AVirtualDevice.h"
#include "BlendStates.h"
#include "ContextLock.h"
#include "DepthStencilStates.h"
#include "Drawing.h"
#include "EffectCache.h"
#include "IRenderCamera.h"
#include "IRenderEffect.h"
#include "IWorld.h"
#include "ListOfAgents.h"
#include "ObjModel.h"
#include "RasterizerStates.h"
#include "ScriptFragment.h"
#include "ShaderMacro.h"
#include "TextureInstance.h"

namespace Grafo::Graphics {

using Devices::AParameter;

struct ScriptInterpreter::StateSetter {
    // Filled by SetStateParameter and applied by CommitNewState. A key set twice keeps its last
    // value, and the values stay after a commit.
    std::map<std::wstring, std::wstring> values;
    // True between CommitNewState and RestorePreviousState, so that a restore without a commit
    // pops nothing.
    bool committed = false;
};

namespace {

// Characters outside ASCII become '?', so Numbers refuses text that contains them instead of
// misreading it.
std::string Narrow(const std::wstring& w)
{
    std::string s;
    for (wchar_t c : w)
        s.push_back(c < 128 ? char(c) : '?');
    return s;
}

// Comma-separated numbers, read without the locale. False for anything
// that is not a number.
bool Numbers(const std::wstring& text, std::vector<float>& out)
{
    out.clear();
    const std::string s = Narrow(text);
    size_t at = 0;
    // The test is <= so that the empty piece after a trailing comma is seen: "1,2," has size 4, at
    // reaches 4, the piece is empty and the text is refused. Empty text is refused the same way.
    while (at <= s.size()) {
        size_t end = s.find(',', at);
        if (end == std::string::npos)
            end = s.size();
        size_t a = at, b = end;
        while (a < b && s[a] == ' ')
            ++a;
        while (b > a && s[b - 1] == ' ')
            --b;
        if (a == b)
            return false;
        float v = 0;
        // std::from_chars does not accept a leading plus sign, so it is stepped over here.
        const char* first = s.data() + a + (s[a] == '+' ? 1 : 0);
        const auto r = std::from_chars(first, s.data() + b, v);
        // The number must fill the whole piece: "1.5x" stops before the x and is refused.
        if (r.ec != std::errc() || r.ptr != s.data() + b)
            return false;
        out.push_back(v);
        at = end + 1;
    }
    return !out.empty();
}

// The argument counts a command word accepts, both ends included.
struct Arity {
    const wchar_t* word;
    size_t minimum, maximum;
};

// A new command needs a row here and a branch in Run. Without the row the check in Execute refuses
// it; without the branch it fails at the end of Run. If is the exception, since Execute handles
// it.
const Arity kCommands[] = {
    {L"SetRenderer", 1, 2},
    {L"SetTarget", 2, 2},
    {L"If", 1, 1},
    {L"EndIf", 0, 0},
    {L"SetDepthStencil", 1, 1},
    {L"SetCamera", 1, 1},
    {L"Clear", 1, 3},
    {L"SetViewport", 1, 1},
    {L"SetState", 2, 2},
    {L"Render", 1, 1},
    {L"SetParameter", 2, 2},
    {L"SetEffect", 2, 4},
    {L"SetEffectParameter", 3, 3},
    {L"SetTexture", 3, 4},
    {L"Declare", 2, 2},
    {L"SetStateCommand", 2, 6},
    {L"RestoreOverrideEffect", 0, 0},
};

const Arity* Find(const std::wstring& word)
{
    for (const Arity& a : kCommands)
        if (word == a.word)
            return &a;
    return nullptr;
}

// Decides an If. Numbers count as true when not zero, and types not listed here when they hold an
// object.
bool Truth(const AParameter& p)
{
    switch (p.Type()) {
    case AParameter::TYPE_BOOL:
    case AParameter::TYPE_INT:
    case AParameter::TYPE_LONGLONG: return p.Value().i != 0;
    case AParameter::TYPE_FLOAT: return p.AsFloat() != 0.0f;
    default: return p.AsObject() != nullptr;
    }
}

} // namespace

// A null context is accepted here; Execute refuses it before a command runs. The one pipeline
// serves each Render.
ScriptInterpreter::ScriptInterpreter(Devices::ADrawContext* context) : m_context(context), m_pipeline(new APipeline) {}

// Defaulted here and not in the header because destroying m_states needs the full StateSetter
// type, which is defined above.
ScriptInterpreter::~ScriptInterpreter() = default;

bool ScriptInterpreter::Fail(const std::wstring& reason)
{
    // m_where must already describe the current command, so Execute sets it before each check and
    // each run. The false result lets callers write "return Fail(...)".
    m_error = m_where + L": " + reason;
    Objects::ObjModel::Error(m_error);
    return false;
}

bool ScriptInterpreter::Resolve(ScriptFragment& fragment, const std::wstring& argument, AParameter*& parameter)
{
    parameter = nullptr;
    // Plain text is a success with a null parameter. Callers therefore look at two things: false
    // means a named parameter is missing, true with null means the argument is literal text.
    if (argument.empty() || argument[0] != L'@')
        return true;
    const Objects::Name* name = Objects::Intern(argument.substr(1));
    parameter = fragment.Inputs()->Find(name);
    if (!parameter)
        parameter = fragment.Outputs()->Find(name);
    if (!parameter)
        return Fail(L"missing parameter \"" + argument.substr(1) + L"\"");
    return true;
}

bool ScriptInterpreter::ObjectArgument(ScriptFragment& fragment, const std::wstring& argument,
                                       Objects::AObject*& object)
{
    object = nullptr;
    // Empty text stands for no object and succeeds, which lets a script clear a target slot.
    // Literal text that is not empty fails below.
    if (argument.empty())
        return true;
    AParameter* p = nullptr;
    if (!Resolve(fragment, argument, p))
        return false;
    if (!p)
        return Fail(L"\"" + argument + L"\" is not a parameter");
    object = p->AsObject();
    return true;
}

void ScriptInterpreter::BindTargets()
{
    Devices::AVirtualDevice* device = m_context->VirtualDevice();
    Devices::ATarget* colours[8] = {};
    int count = 0;
    // The count runs to the highest slot in use, and gaps are passed as null: with slots 0 and 2
    // set, count is 3 and colours[1] is null. With no slot set the count is 0 and the
    // depth-stencil target is bound alone.
    for (int i = 0; i < 8; ++i)
        if (m_targets[i])
            count = i + 1;
    for (int i = 0; i < count; ++i)
        colours[i] = m_targets[i].get();
    device->SetRenderTargets(count, colours, m_depth.get());
}

bool ScriptInterpreter::Execute(ScriptFragment& fragment)
{
    const auto& commands = fragment.Commands();
    const std::wstring name = fragment.Name() ? fragment.Name()->Text() : L"";
    m_error.clear();
    // Check the whole script first, so that nothing is drawn by a script
    // that cannot run to its end.
    int depth = 0;
    for (size_t i = 0; i < commands.size(); ++i) {
        // Positions in messages count from 1.
        m_where =
            L"Script fragment \"" + name + L"\", command " + std::to_wstring(i + 1) + L" (" + commands[i].word + L")";
        const Arity* arity = Find(commands[i].word);
        if (!arity)
            return Fail(L"unknown command");
        const size_t n = commands[i].arguments.size();
        if (n < arity->minimum || n > arity->maximum)
            return Fail(L"bad argument count " + std::to_wstring(n) + L", expected " + std::to_wstring(arity->minimum) +
                        L" to " + std::to_wstring(arity->maximum));
        // Resolving here finds missing names before anything is drawn. It looks at whole
        // arguments, so an "@" inside a macro list is resolved later, by SetEffect.
        for (const std::wstring& a : commands[i].arguments) {
            AParameter* p = nullptr;
            if (!Resolve(fragment, a, p))
                return false;
        }
        if (commands[i].word == L"If")
            ++depth;
        // Testing at each EndIf catches the order EndIf, If, whose total would come out as 0.
        if (commands[i].word == L"EndIf" && --depth < 0)
            return Fail(L"EndIf without If");
    }
    // An open If is noticed only at the end, so the message gives the number of the last command.
    if (depth != 0) {
        m_where = L"Script fragment \"" + name + L"\", command " + std::to_wstring(commands.size());
        return Fail(L"If without EndIf");
    }
    // Tested after the script, so script mistakes are reported even where there is no device. Run
    // relies on this test and uses both pointers unchecked.
    if (!m_context || !m_context->VirtualDevice()) {
        m_where = L"Script fragment \"" + name + L"\"";
        return Fail(L"no device");
    }
    Devices::ContextLock lock;
    for (size_t i = 0; i < commands.size(); ++i) {
        m_where =
            L"Script fragment \"" + name + L"\", command " + std::to_wstring(i + 1) + L" (" + commands[i].word + L")";
        if (commands[i].word == L"If") {
            AParameter* p = nullptr;
            // The result can be ignored because the first pass has already resolved this name.
            Resolve(fragment, commands[i].arguments[0], p);
            // Literal text leaves p null and counts as false, so the block is skipped.
            if (p && Truth(*p))
                continue;
            // Skip to the matching EndIf.
            int nested = 0;
            // For If, If, EndIf, EndIf with the outer one false, nested goes to 1 at the inner If
            // and back to 0 at the first EndIf; the second EndIf finds 0 and stops the scan. The
            // outer loop then moves past it. Skipped commands never reach Run.
            for (++i; i < commands.size(); ++i) {
                if (commands[i].word == L"If")
                    ++nested;
                else if (commands[i].word == L"EndIf" && nested-- == 0)
                    break;
            }
            continue;
        }
        if (!Run(fragment, i, commands[i].word, commands[i].arguments))
            return false;
    }
    return true;
}

// Carries out one command. The argument counts were checked by Execute, so args can be indexed up
// to the minimum for the word without a test.
bool ScriptInterpreter::Run(ScriptFragment& fragment, size_t, const std::wstring& word,
                            const std::vector<std::wstring>& args)
{
    Devices::AVirtualDevice* device = m_context->VirtualDevice();
    Devices::ADrawContext& ctx = *m_context;
    // Reached at the end of a block whose If was true; there is nothing to undo.
    if (word == L"EndIf")
        return true;
    if (word == L"SetRenderer") {
        // An empty list makes Render fall back to the standard draw agents.
        m_agents = args.size() > 1 ? args[1] : std::wstring();
        return true;
    }
    if (word == L"SetTarget" || word == L"SetDepthStencil") {
        // The object is the last argument of both commands: SetTarget has a slot number before it,
        // SetDepthStencil does not.
        const std::wstring& value = args.back();
        Objects::AObject* object = nullptr;
        if (!ObjectArgument(fragment, value, object))
            return false;
        auto* target = dynamic_cast<Devices::ATarget*>(object);
        // A null object is allowed and clears the slot; an object of another type is an error.
        if (object && !target)
            return Fail(L"\"" + value + L"\" is not a target");
        if (word == L"SetDepthStencil") {
            m_depth = target;
            return true;
        }
        std::vector<float> slot;
        // The slot is read as a float, so it is checked to be one whole number from 0 to 7: "1.5"
        // differs from int(1.5), which is 1, and is refused.
        if (!Numbers(args[0], slot) || slot.size() != 1 || slot[0] < 0 || slot[0] > 7 || slot[0] != int(slot[0]))
            return Fail(L"bad target slot \"" + args[0] + L"\"");
        m_targets[int(slot[0])] = target;
        return true;
    }
    if (word == L"SetCamera") {
        Objects::AObject* object = nullptr;
        if (!ObjectArgument(fragment, args[0], object))
            return false;
        auto* camera = dynamic_cast<Devices::IRenderCamera*>(object);
        // Unlike a target, a camera cannot be cleared: an empty argument gives a null object and
        // fails here. The camera is applied at once, not recorded.
        if (!camera)
            return Fail(L"\"" + args[0] + L"\" is not a camera");
        camera->ApplyToDrawContext(ctx);
        return true;
    }
    if (word == L"Clear") {
        std::vector<float> colour, depthValue, stencil;
        if (!Numbers(args[0], colour) || colour.size() != 4)
            return Fail(L"bad colour \"" + args[0] + L"\"");
        int flags = 0;
        // Depth and stencil are cleared only when given. An empty depth argument lets a script
        // give a stencil value alone.
        if (args.size() > 1 && !args[1].empty()) {
            if (!Numbers(args[1], depthValue) || depthValue.size() != 1)
                return Fail(L"bad depth \"" + args[1] + L"\"");
            flags |= Devices::CLEAR_DEPTH;
        }
        if (args.size() > 2 && !args[2].empty()) {
            if (!Numbers(args[2], stencil) || stencil.size() != 1)
                return Fail(L"bad stencil \"" + args[2] + L"\"");
            flags |= Devices::CLEAR_STENCIL;
        }
        BindTargets();
        // The flags follow what is bound, so the device is not asked to clear a target that is
        // absent. If nothing remains, the command succeeds without a clear.
        if (device->RenderTargetCount() > 0)
            flags |= Devices::CLEAR_TARGET;
        if (!device->DepthStencilTarget())
            flags &= ~(Devices::CLEAR_DEPTH | Devices::CLEAR_STENCIL);
        if (flags)
            device->Clear(flags, vec4<float>(colour[0], colour[1], colour[2], colour[3]),
                          depthValue.empty() ? 1.0f : depthValue[0], stencil.empty() ? 0 : int(stencil[0]));
        return true;
    }
    if (word == L"SetViewport") {
        std::vector<float> v;
        if (!Numbers(args[0], v) || v.size() != 4)
            return Fail(L"bad viewport \"" + args[0] + L"\"");
        BindTargets(); // binding sets the viewport to the targets' size
        // A width or height of zero or less keeps the viewport that binding has set.
        if (v[2] > 0 && v[3] > 0)
            device->SetViewport(int(v[0]), int(v[1]), int(v[2]), int(v[3]));
        return true;
    }
    if (word == L"SetState") {
        Objects::AutoPtr<Devices::ARenderState> state = device->AcquireRenderState(Objects::Intern(args[1]));
        if (!state)
            return Fail(L"unknown state \"" + args[1] + L"\"");
        const std::wstring& slot = args[0];
        if (slot != L"RenderState" && slot != L"RasterizerState" && slot != L"BlendState" &&
            slot != L"DepthStencilState")
            return Fail(L"unknown state kind \"" + slot + L"\"");
        // The kind word was only checked to be a known one. The state's own kind picks the device
        // call, which also makes the static casts valid.
        switch (state->StateKind()) {
        case Devices::ARenderState::Blend:
            device->SetBlendState(static_cast<Devices::ABlendState*>(state.get()));
            break;
        case Devices::ARenderState::Rasterizer:
            device->SetRasterizerState(static_cast<Devices::ARasterizerState*>(state.get()));
            break;
        case Devices::ARenderState::DepthStencil:
            device->SetDepthStencilState(static_cast<Devices::ADepthStencilState*>(state.get()));
            break;
        }
        return true;
    }
    if (word == L"Render") {
        BindTargets();
        if (args[0] == L"Quad") {
            // A quad has no material of its own to fall back on, so an effect must have been set.
            // A world can be drawn without one.
            if (!m_override)
                return Fail(L"a quad needs an effect (SetEffect)");
            Devices::Drawing::ScreenQuad(&ctx, false, m_override.get(), 0.0f, false);
            return true;
        }
        Objects::AObject* object = nullptr;
        if (!ObjectArgument(fragment, args[0], object))
            return false;
        auto* world = dynamic_cast<Objects::IWorld*>(object);
        if (!world)
            return Fail(L"\"" + args[0] + L"\" is not a world");
        Objects::AutoPtr<ListOfAgents> agents =
            ListOfAgents::FromText(m_agents.empty() ? ListOfAgents::StandardDrawAgents() : m_agents);
        // A world drawn without a depth-stencil target gets a scratch one of
        // the colour targets' size, cleared to the far plane, so that nearer
        // surfaces cover farther ones whatever the order of the world.
        Objects::AutoPtr<Devices::ATarget> scratch;
        Devices::ATarget* colour = device->RenderTargetCount() > 0 ? device->RenderTarget(0) : nullptr;
        if (!m_depth && colour) {
            // Size and sampling are taken from colour target 0, because a depth-stencil target
            // must match the sampling of the colour targets it is bound with.
            scratch = device->Caches().Targets().Acquire(colour->Width(), colour->Height(), Devices::FORMAT_D24S8,
                                                         colour->MultiSampleType(), colour->MultiSampleQuality());
            // If no scratch target is available the world is still drawn, without depth.
            if (scratch) {
                std::vector<Devices::ATarget*> colours;
                // The bound colours are copied out first, since SetRenderTargets replaces the set
                // they are read from.
                for (int i = 0; i < device->RenderTargetCount(); ++i)
                    colours.push_back(device->RenderTarget(i));
                device->SetRenderTargets(int(colours.size()), colours.data(), scratch.get());
                device->Clear(Devices::CLEAR_DEPTH | Devices::CLEAR_STENCIL, vec4<float>(0, 0, 0, 0), 1.0f, 0);
            }
        }
        m_pipeline->Agents(agents.get());
        // A null override leaves each item its own effect, as RenderItem::Draw shows.
        ctx.SetOverrideEffectInstance(m_override.get());
        m_pipeline->Run(ctx, nullptr, world);
        // The agent list belongs to this block, so the pipeline lets go of it before the block
        // ends. The override is likewise taken off the context.
        m_pipeline->Agents(nullptr);
        ctx.SetOverrideEffectInstance(nullptr);
        if (scratch) {
            // Binding again with m_depth null takes the scratch target off the device before it
            // goes back to the cache for others to use.
            BindTargets();
            device->Caches().Targets().GiveBack(scratch.get());
        }
        return true;
    }
    if (word == L"SetParameter") {
        AParameter *to = nullptr, *from = nullptr;
        if (!Resolve(fragment, args[0], to) || !Resolve(fragment, args[1], from))
            return false;
        if (!to)
            return Fail(L"\"" + args[0] + L"\" is not a parameter");
        // A parameter as source copies its value; literal text is handed to SetString to be read
        // by the target parameter.
        if (from)
            to->SetValue(from->Value());
        else
            to->SetString(args[1]);
        return true;
    }
    if (word == L"SetEffect") {
        // Macro names and values in turn: "A=1,B=@n" with an integer parameter n of 3 gives "A",
        // "1", "B", "3". An item without "=" gets an empty value.
        std::vector<std::string> texts;
        if (args.size() > 3 && !args[3].empty()) {
            std::wstring list = args[3];
            size_t at = 0;
            while (at <= list.size()) {
                size_t end = list.find(L',', at);
                if (end == std::wstring::npos)
                    end = list.size();
                std::wstring item = list.substr(at, end - at);
                const size_t eq = item.find(L'=');
                std::wstring macro = item.substr(0, eq), value = eq == std::wstring::npos ? L"" : item.substr(eq + 1);
                if (!value.empty() && value[0] == L'@') {
                    AParameter* p = nullptr;
                    if (!Resolve(fragment, value, p))
                        return false;
                    value = p->Type() == AParameter::TYPE_FLOAT ? std::to_wstring(p->AsFloat())
                                                                : std::to_wstring(p->Value().i);
                }
                if (macro.empty())
                    return Fail(L"bad macro \"" + item + L"\"");
                texts.push_back(Narrow(macro));
                texts.push_back(Narrow(value));
                at = end + 1;
            }
        }
        // Built after texts is complete, because macros holds raw pointers into its strings and a
        // growing vector would move them. texts must also outlive the AcquireEffect call.
        std::vector<Devices::ShaderMacro> macros;
        for (size_t i = 0; i + 1 < texts.size(); i += 2)
            macros.push_back(Devices::ShaderMacro{texts[i].c_str(), texts[i + 1].c_str()});
        const Objects::Name* technique = args.size() > 2 && !args[2].empty() ? Objects::Intern(args[2]) : nullptr;
        Objects::AutoPtr<Devices::IRenderEffect> effect = Devices::AcquireEffect(
            device, args[1], technique, macros.empty() ? nullptr : macros.data(), unsigned(macros.size()));
        if (!effect)
            return Fail(L"effect \"" + args[1] + L"\" could not be made");
        Objects::AutoPtr<Devices::EffectInstance> instance(effect->NewInstance());
        // The name serves later SetEffectParameter and SetTexture commands, and reusing it
        // replaces the instance. The newest instance also becomes the override for Render; setting
        // a parameter on an older one does not bring that one back.
        m_effects[args[0]] = instance;
        m_override = instance;
        return true;
    }
    if (word == L"SetEffectParameter" || word == L"SetTexture") {
        auto it = m_effects.find(args[0]);
        if (it == m_effects.end())
            return Fail(L"no effect named \"" + args[0] + L"\"");
        Devices::EffectInstance& instance = *it->second;
        const int index = instance.IndexOf(Objects::Intern(args[1]));
        if (index < 0)
            return Fail(L"the effect has no parameter \"" + args[1] + L"\"");
        Objects::AutoPtr<Devices::ASamplerState> sampler;
        const std::wstring& samplerName = word == L"SetTexture" ? args[2] : args[2];
        // Other text leaves the sampler null. SetTexture then makes its texture with a null
        // sampler, while SetEffectParameter goes on to read the text as a value.
        if (samplerName == L"PointClamp")
            sampler = Devices::ASamplerState::PointClamp();
        else if (samplerName == L"PointWrap")
            sampler = Devices::ASamplerState::PointWrap();
        if (word == L"SetTexture") {
            Objects::AObject* object = nullptr;
            if (!ObjectArgument(fragment, args.size() > 3 ? args[3] : std::wstring(), object))
                return false;
            auto* raster = dynamic_cast<Devices::IBaseRaster*>(object);
            if (object && !raster)
                return Fail(L"\"" + args[3] + L"\" is not a texture");
            Objects::AutoPtr<Devices::TextureInstance> texture;
            // With no texture argument or an empty one, a null texture is stored at the index.
            if (raster)
                texture = new Devices::TextureInstance(raster, sampler.get());
            instance.Values().AsTexture(index, texture.get());
            return true;
        }
        const std::wstring& value = args[2];
        AParameter* p = nullptr;
        if (!Resolve(fragment, value, p))
            return false;
        // A camera given for a matrix parameter stands for its view and
        // projection together (a light's camera for a shadow lookup).
        auto* camera = p ? dynamic_cast<Devices::IRenderCamera*>(p->AsObject()) : nullptr;
        const AParameter* target = instance.Effect() && instance.Effect()->Parameters()
                                       ? instance.Effect()->Parameters()->Parameter(index)
                                       : nullptr;
        if (camera && target && target->Type() == AParameter::TYPE_MATRIX) {
            // View comes first in the product. A camera given for a parameter of another type is
            // passed on as a plain value below.
            instance.Values().AsMatrix(index,
                                       Objects::ADevMatrix::Multiply(camera->ViewMatrix(), camera->ProjectionMatrix()));
            return true;
        }
        // The order of these tests matters: a named parameter first, then a sampler name, then
        // numbers, then true or false.
        if (p) {
            instance.Values().SetValue(index, p->Value());
            return true;
        }
        if (sampler) {
            instance.Values().AsSampler(index, sampler.get());
            return true;
        }
        std::vector<float> v;
        bool ok = Numbers(value, v);
        if (ok) {
            switch (v.size()) {
            // One number is tried as a float and, if that is refused, as an integer with the
            // fraction cut off. Two to four numbers must suit a vector parameter of that length,
            // and five or more are an error.
            case 1: ok = instance.Values().AsFloat(index, v[0]) || instance.Values().AsInt(index, int(v[0])); break;
            case 2: ok = instance.Values().AsFloat2(index, vec2<float>(v[0], v[1])); break;
            case 3: ok = instance.Values().AsFloat3(index, vec3<float>(v[0], v[1], v[2])); break;
            case 4: ok = instance.Values().AsFloat4(index, vec4<float>(v[0], v[1], v[2], v[3])); break;
            default: ok = false;
            }
        } else if (value == L"true" || value == L"false") {
            ok = instance.Values().AsBool(index, value == L"true");
        }
        return ok ? true : Fail(L"bad value \"" + value + L"\" for \"" + args[1] + L"\"");
    }
    if (word == L"Declare") {
        // The single kind of object a script can declare.
        if (args[1] != L"stateSetter")
            return Fail(L"unknown kind \"" + args[1] + L"\"");
        m_states[args[0]] = StateSetter();
        return true;
    }
    if (word == L"SetStateCommand") {
        auto it = m_states.find(args[1]);
        if (it == m_states.end())
            return Fail(L"no state setter named \"" + args[1] + L"\"");
        StateSetter& s = it->second;
        if (args[0] == L"SetStateParameter") {
            // The command table allows two arguments because the commit and restore commands need
            // no more, so this form checks its own count.
            if (args.size() < 4)
                return Fail(L"SetStateParameter needs a key and a value");
            s.values[args[2]] = args[3];
            return true;
        }
        if (args[0] == L"CommitNewState") {
            // All three kinds of state are saved, even if the setter changes just one, so that the
            // restore can pop the same three without knowing what was set.
            device->PushBlendState();
            device->PushRasterizerState();
            device->PushDepthStencilState();
            s.committed = true;
            // The map gives its keys in sorted order, not script order. That does no harm, as each
            // key sets a different kind of state.
            for (const auto& [key, value] : s.values) {
                if (key == L"SetBlendEnable") {
                    // For blending and depth, any text other than "false" switches the state on;
                    // cull modes must match one of three words exactly.
                    if (value == L"false")
                        device->SetBlendState(Objects::AutoPtr<Devices::BlendOff>(new Devices::BlendOff).get());
                    else
                        device->SetBlendState(
                            Objects::AutoPtr<Devices::BlendMultOver>(new Devices::BlendMultOver).get());
                } else if (key == L"CullMode") {
                    Objects::AutoPtr<Devices::ARasterizerState> r;
                    if (value == L"ECullBack")
                        r = new Devices::FillCullBack(device);
                    else if (value == L"ECullFront")
                        r = new Devices::FillCullFront(device);
                    else if (value == L"ECullNone")
                        r = new Devices::FillNoCull(device);
                    else
                        return Fail(L"bad cull mode \"" + value + L"\"");
                    device->SetRasterizerState(r.get());
                } else if (key == L"DepthEnable") {
                    if (value == L"false")
                        device->SetDepthStencilState(Objects::AutoPtr<Devices::ZOff>(new Devices::ZOff).get());
                    else
                        device->SetDepthStencilState(
                            Objects::AutoPtr<Devices::ZLessEqual>(new Devices::ZLessEqual).get());
                } else {
                    return Fail(L"unknown state parameter \"" + key + L"\"");
                }
            }
            return true;
        }
        if (args[0] == L"RestorePreviousState") {
            if (s.committed) {
                device->PopBlendState();
                device->PopRasterizerState();
                device->PopDepthStencilState();
                s.committed = false;
            }
            return true;
        }
        return Fail(L"unknown state command \"" + args[0] + L"\"");
    }
    if (word == L"RestoreOverrideEffect") {
        // Later worlds are drawn with their own effects again. The instance stays in m_effects, so
        // its parameters can still be set by name.
        m_override = nullptr;
        return true;
    }
    // Reached by a word that has a row in kCommands but no branch above.
    return Fail(L"unknown command");
}

} // namespace Grafo::Graphics
