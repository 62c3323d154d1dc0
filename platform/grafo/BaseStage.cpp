/*
 * Draws one world per Run, driven by a set of named arguments that the constructor fills with
 * defaults. Run reads them back, binds and clears the targets, loads camera, lighting and override
 * into the draw context, and lets the pipeline walk the world with the agents. Transparent items
 * gathered during that walk are drawn last. The whole pass runs under one ContextLock.
 */
#include "BaseStage.h"

#include "BlendStates.h"
#include "ContextLock.h"
#include "DepthStencilStates.h"
#include "EffectInstance.h"
#include "GraphicScheme.h"
#include "IRenderCamera.h"
#include "ObjModel.h"
#include "TransparencyAgent.h"

namespace Grafo::Graphics {

using Devices::AParameter;

namespace {

struct Names {
    const Objects::Name* world = Objects::Intern(L"World");
    const Objects::Name* camera = Objects::Intern(L"Camera");
    const Objects::Name* target = Objects::Intern(L"Target");
    const Objects::Name* depth = Objects::Intern(L"DepthStencil");
    const Objects::Name* lighting = Objects::Intern(L"Lighting");
    const Objects::Name* clearColour = Objects::Intern(L"Clear Color Buffer");
    const Objects::Name* clearDepth = Objects::Intern(L"Clear Depth Buffer");
    const Objects::Name* background = Objects::Intern(L"BackgroundColor");
    const Objects::Name* override = Objects::Intern(L"Override Effect Instance");
    const Objects::Name* agents = Objects::Intern(L"List of Agents");
    const Objects::Name* agentStrings = Objects::Intern(L"List of Agent Strings");
};

// Made at the first call and never deleted, so the names stay usable while other statics are
// destroyed at exit.
const Names& N()
{
    static const Names* names = new Names;
    return *names;
}

} // namespace

// Without a device m_device stays null and Run asks for the live one each time, whereas the draw
// context is given the device that is live at construction.
BaseStage::BaseStage(Devices::AVirtualDevice* device)
    : m_device(device)
    , m_arguments(new Devices::AParameterSet)
    , m_context(new Devices::ADrawContext(device ? device : Devices::AVirtualDevice::Current()))
    , m_pipeline(new APipeline)
{
    const Names& n = N();
    // Returns the parameter so that a default can be set in the same statement.
    auto add = [this](const Objects::Name* name, AParameter::EType type) {
        Objects::AutoPtr<AParameter> p(new AParameter(name, type));
        m_arguments->Add(p);
        return p;
    };
    add(n.world, AParameter::TYPE_WORLD);
    add(n.camera, AParameter::TYPE_CAMERA);
    add(n.target, AParameter::TYPE_TARGET);
    add(n.depth, AParameter::TYPE_TARGET);
    add(n.lighting, AParameter::TYPE_LIGHTING);
    add(n.clearColour, AParameter::TYPE_BOOL)->SetBool(true);
    add(n.clearDepth, AParameter::TYPE_BOOL)->SetBool(true);
    add(n.background, AParameter::TYPE_COLORALPHA)->SetFloat4(vec4<float>(0, 0, 0, 0));
    add(n.override, AParameter::TYPE_EFFECTINSTANCE);
    add(n.agents, AParameter::TYPE_COUNTEDOBJECT)
        ->SetObject(ListOfAgents::FromText(ListOfAgents::StandardDrawAgents()).get());
    add(n.agentStrings, AParameter::TYPE_STRINGARRAY);
}

BaseStage::~BaseStage() = default;

bool BaseStage::Initialize(bool on)
{
    m_initialized = on;
    return true;
}

void BaseStage::Attach(Objects::AObject*, Objects::AObject*, Objects::AObject*, Objects::AObject*) {}

ListOfAgents* BaseStage::Agents() const
{
    // The constructor adds every argument, so Find's result is used unchecked here and in Run; an
    // argument must not be taken out of the set. An object of another class gives null.
    return dynamic_cast<ListOfAgents*>(m_arguments->Find(N().agents)->AsObject());
}

// False means no device or no world. In the second case the targets have already been bound and
// cleared, so an empty stage still wipes its picture.
bool BaseStage::Run(double, void*)
{
    const Names& n = N();
    Devices::AVirtualDevice* device = m_device ? m_device.get() : Devices::AVirtualDevice::Current();
    if (!device) {
        Objects::ObjModel::Warning(L"A stage ran without a device");
        return false;
    }
    auto* world = dynamic_cast<Objects::IWorld*>(m_arguments->Find(n.world)->AsObject());
    // Held until Run returns. The device's own operations take the lock again inside it, so it has
    // to allow nesting.
    Devices::ContextLock lock;
    Devices::ADrawContext& ctx = *m_context;
    ctx.ResetStatistics();

    auto* target = dynamic_cast<Devices::ATarget*>(m_arguments->Find(n.target)->AsObject());
    auto* depth = dynamic_cast<Devices::ATarget*>(m_arguments->Find(n.depth)->AsObject());
    // A depth target given without a colour target is ignored, and the bound pair stays.
    if (target)
        device->SetRenderTarget(target, depth);
    // The flags follow what is bound on the device, not the arguments, so targets bound by the
    // caller are cleared too. With both defaults and a colour and depth target bound, the value is
    // 1 | 2 | 4 = 7; without depth it is 1.
    int clear = 0;
    if (m_arguments->Find(n.clearColour)->AsBool() && device->RenderTargetCount() > 0)
        clear |= Devices::CLEAR_TARGET;
    if (m_arguments->Find(n.clearDepth)->AsBool() && device->DepthStencilTarget())
        clear |= Devices::CLEAR_DEPTH | Devices::CLEAR_STENCIL;
    if (clear)
        device->Clear(clear, m_arguments->Find(n.background)->AsFloat4(), 1.0f, 0);
    if (!world)
        return false;

    if (auto* camera = dynamic_cast<Devices::IRenderCamera*>(m_arguments->Find(n.camera)->AsObject()))
        camera->ApplyToDrawContext(ctx);
    ctx.GlobalGraphicScheme(dynamic_cast<Devices::GraphicScheme*>(m_arguments->Find(n.lighting)->AsObject()));
    ctx.SetOverrideEffectInstance(dynamic_cast<Devices::EffectInstance*>(m_arguments->Find(n.override)->AsObject()));
    ctx.SetAlphaTestEnabled(false);

    Objects::AutoPtr<ListOfAgents> agents;
    const std::vector<std::wstring>& strings = m_arguments->Find(n.agentStrings)->AsStrings();
    if (!strings.empty()) {
        agents = new ListOfAgents;
        for (const std::wstring& s : strings)
            agents->AddAgent(Objects::Intern(s));
    } else {
        agents = Agents();
    }
    // The argument may hold null or another kind of object; an empty list lets the pipeline call
    // and the loop below go without null checks.
    if (!agents)
        agents = new ListOfAgents;
    m_pipeline->Agents(agents.get());
    m_pipeline->Run(ctx, nullptr, world);

    // Transparent items, blended back to front over what was drawn.
    for (int i = 0; i < agents->Count(); ++i) {
        AParameter* output = agents->Agent(i)->Outputs()->Find(TransparencyAgent::OutputName());
        auto* list = output ? dynamic_cast<TraversalStateList*>(output->AsObject()) : nullptr;
        if (!list)
            continue;
        // An empty list saves the state changes, but the break below still ends the search, so a
        // later agent's list is not drawn.
        if (list->Count() > 0) {
            device->PushBlendState();
            device->PushDepthStencilState();
            // The temporary state dies with this statement; the device holds its current state in
            // a counted pointer of its own.
            device->SetBlendState(Objects::AutoPtr<Devices::BlendMultOver>(new Devices::BlendMultOver).get());
            device->SetDepthStencilState(Objects::AutoPtr<Devices::ZLessNoW>(new Devices::ZLessNoW).get());
            list->Draw(ctx);
            device->PopDepthStencilState();
            device->PopBlendState();
        }
        break;
    }
    // The context outlives the run, so the override is dropped here rather than left set for a
    // later user of DrawContext().
    ctx.SetOverrideEffectInstance(nullptr);
    return true;
}

const Objects::Name* BaseStage::ClassName() const
{
    static const Objects::Name* name = Objects::Intern(L"BaseStage");
    return name;
}

Objects::AObject* BaseStage::GetInterface(const Objects::Name* name)
{
    return name == BaseStage::ClassName() ? this : IStage::GetInterface(name);
}

} // namespace Grafo::Graphics
