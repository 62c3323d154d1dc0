/*
 * Stateless helpers that mostly follow one pattern: intern a text name, look it up in a list,
 * parameter set or device, and act on the match. The lookups for fragment inputs, effect
 * parameters and agent names are shared by several public methods, so a null holder and an unknown
 * name end in the same warning and leave the target unchanged. The one thing kept between calls is
 * a cached interned name. The other methods work on the device directly, choosing targets, states
 * and effect files, or build view matrices and cameras from plain vectors.
 */
#include "GrafoUtil.h"

#include <cmath>

#include "AFragment.h"
#include "AAgent.h"
#include "ADevMatrix.h"
#include "APipeline.h"
#include "ARasterizerState.h"
#include "ARenderCamera.h"
#include "ASamplerState.h"
#include "ATarget.h"
#include "AVirtualDevice.h"
#include "BaseStage.h"
#include "EffectCache.h"
#include "EffectInstance.h"
#include "FragmentGraph.h"
#include "GroupNode.h"
#include "IRenderEffect.h"
#include "IWorld.h"
#include "ListOfAgents.h"
#include "SharedMatrix.h"
#include "ShaderMacro.h"
#include "StringUtils.h"
#include "TextureInstance.h"

namespace zyl {

namespace GD = Grafo::Devices;
namespace GG = Grafo::Graphics;
using Grafo::Objects::AutoPtr;
using Grafo::Objects::Intern;

namespace {

// The function-local static interns the text on the first call only; later calls return the same
// pointer.
const Grafo::Objects::Name* ListOfAgentsName()
{
    static const Grafo::Objects::Name* name = Intern(L"List of Agents");
    return name;
}

// Splits at every comma and trims each piece; false for an empty text,
// which has nothing to split.
bool SplitAgentNames(const std::wstring& names, AutoPtr<GG::ListOfAgents>& list)
{
    if (names.empty()) {
        ZYL_LOG_WARN(L"Could not decompose string " << names);
        return false;
    }
    list = new GG::ListOfAgents;
    size_t start = 0;
    while (true) {
        const size_t comma = names.find(L',', start);
        // On the last piece comma is npos, so the count comma - start is huge and substr clamps it
        // to the end of the text. For "A, B," the pieces are "A", "B" and "": after the last comma
        // start equals the length, which substr still accepts.
        const std::wstring piece = StringUtils::TrimRight(StringUtils::TrimLeft(names.substr(start, comma - start)));
        list->AddAgent(Intern(piece), nullptr);
        // Tested after the piece is added, so a text without any comma still gives one agent.
        if (comma == std::wstring::npos)
            break;
        start = comma + 1;
    }
    return true;
}

// The lookup behind all the fragment setters. A null fragment, a fragment without inputs and an
// unknown name all become index -1 and log the caller's own warning text followed by the name. The
// returned pointer is raw and holds no reference.
GD::AParameter* FragmentInput(const AutoPtr<GD::AFragment>& fragment, const std::wstring& name, const wchar_t* warning)
{
    GD::AParameterSet* inputs = fragment ? fragment->Inputs() : nullptr;
    const int index = inputs ? inputs->IndexOf(Intern(name)) : -1;
    if (index < 0) {
        ZYL_LOG_WARN(warning << name);
        return nullptr;
    }
    // inputs cannot be null here, because a null set gives -1 and has returned above.
    return inputs->Parameter(index);
}

// The index of a named effect parameter, or -1 with a warning.
int EffectIndex(GD::EffectInstance& instance, const std::wstring& name)
{
    // An instance without an effect is treated like an unknown name. The index found here is the
    // one the callers use to write into the instance's Values().
    GD::IRenderEffect* effect = instance.Effect();
    const int index = effect ? effect->IndexOf(Intern(name)) : -1;
    if (index < 0)
        ZYL_LOG_WARN(L"Effect parameter does not exist: " << name);
    return index;
}

} // namespace

bool GrafoUtil::IsUsingDX9(const GD::AVirtualDevice& device)
{
    // Compares name pointers, not characters; this works because interning equal texts gives the
    // same Name.
    return device.CreationParameters().Api() == Intern(L"VirtualDeviceDx9");
}

void GrafoUtil::CleanUpSamplerStates(GD::AVirtualDevice* device)
{
    if (!device)
        return;
    // One sampler binding serves every shader stage here.
    for (int slot = 0; slot < 16; ++slot)
        device->SetSamplerState(slot, nullptr);
}

void GrafoUtil::SetTargets(const AutoPtr<GD::AVirtualDevice>& device, const AutoPtr<GD::ATarget>& colour,
                           const AutoPtr<GD::ATarget>& depth)
{
    if (!device)
        return;
    // The count stays 1 even when colour is null, so the call passes a null entry for the colour
    // target and does not leave it out.
    GD::ATarget* targets[1] = {colour.get()};
    device->SetRenderTargets(1, targets, depth.get());
}

AutoPtr<GD::ATarget> GrafoUtil::GetCompatibleOffscreenTarget(const AutoPtr<GD::ATarget>& reference,
                                                             const AutoPtr<GD::AVirtualDevice>& device,
                                                             const AutoPtr<GD::ATarget>& existing, int samples,
                                                             int quality)
{
    if (!reference || !device)
        return {};
    // All five properties must agree. An 800 x 600 target with 4 samples is not reused when 1
    // sample is asked for, even if size and format match. Handing back the same object lets a
    // caller pass in its last result repeatedly and get a new target only after a change.
    if (existing && existing->Width() == reference->Width() && existing->Height() == reference->Height() &&
        existing->Format() == reference->Format() && int(existing->MultiSampleType()) == samples &&
        existing->MultiSampleQuality() == quality)
        return existing;
    // Size and format come from the reference but the multisampling from the arguments, so the
    // result can differ from the reference in its sample count.
    return device->CreateOffscreenTarget(reference->Width(), reference->Height(), 1, reference->Format(), 1, 0, 0,
                                         samples, quality);
}

AutoPtr<GD::ATarget> GrafoUtil::GetCompatibleOffscreenTarget(const AutoPtr<GD::ATarget>& reference,
                                                             const AutoPtr<GD::AVirtualDevice>& device,
                                                             const AutoPtr<GD::ATarget>& existing)
{
    // Checked here as well as in the longer overload, since the reference is dereferenced to build
    // the arguments of that call.
    if (!reference)
        return {};
    return GetCompatibleOffscreenTarget(reference, device, existing, int(reference->MultiSampleType()),
                                        reference->MultiSampleQuality());
}

void GrafoUtil::UpdateGroupNodeBoundingBox(GG::GroupNode* node)
{
    if (!node)
        return;
    Grafo::Objects::IWorld* world = node->World();
    // The world is updated before its bounds are read further down, so that the box is not taken
    // from bounds older than this update.
    if (world)
        world->UpdateNode(node, 2);
    Grafo::Objects::SharedMatrix* matrix = node->WorldMatrix();
    // With no matrix or an identity matrix the group adds no transform, so the world's bounds
    // serve as the group's box as they are.
    if (world && (!matrix || Grafo::Objects::ADevMatrix::IsIdentity(matrix->Matrix()))) {
        node->WorldBox(world->Bounds(0));
        return;
    }
    // Reached when the group has a real transform or no world at all; the node then works out the
    // box itself.
    node->SetFlags(0x100, false);
    node->RecomputeWorldBox();
}

void GrafoUtil::SetAgentList(const AutoPtr<GG::BaseStage>& stage, const std::wstring& names)
{
    AutoPtr<GG::ListOfAgents> list;
    // A null stage returns before the split, so it is silent, while an empty text warns.
    if (!stage || !SplitAgentNames(names, list))
        return;
    // The list is handed over through the stage's named argument. A stage without that argument
    // keeps its state and logs nothing.
    if (GD::AParameter* p = stage->Arguments()->Find(ListOfAgentsName()))
        p->SetObject(list.get());
}

void GrafoUtil::SetAgentList(GG::APipeline& pipeline, const std::wstring& names)
{
    AutoPtr<GG::ListOfAgents> list;
    if (!SplitAgentNames(names, list))
        return;
    pipeline.Agents(list.get());
}

// Returns the first agent, in list order, that answers GetInterface for the name, so the order of
// the list decides between several matches. Null entries are skipped. The result is a raw pointer
// without a reference of its own.
GG::AAgent* GrafoUtil::FindAgent(const GG::ListOfAgents* agents, const std::wstring& name)
{
    if (!agents) {
        ZYL_LOG_WARN(L"agentList is null");
        return nullptr;
    }
    const Grafo::Objects::Name* interned = Intern(name);
    for (int i = 0; i < agents->Count(); ++i) {
        GG::AAgent* agent = agents->Agent(i);
        if (agent && agent->GetInterface(interned))
            return agent;
    }
    ZYL_LOG_WARN(L"Could not find agent: " << name);
    return nullptr;
}

GG::AAgent* GrafoUtil::FindAgent(const AutoPtr<GG::BaseStage>& stage, const std::wstring& name)
{
    // A null stage is passed on as a null list, which the other overload reports.
    return FindAgent(stage ? stage->Agents() : nullptr, name);
}

void GrafoUtil::RemoveLODAgent(const AutoPtr<GG::BaseStage>& stage)
{
    GG::ListOfAgents* agents = stage ? stage->Agents() : nullptr;
    const Grafo::Objects::Name* lod = Intern(L"LODAgent");
    if (agents)
        for (int i = 0; i < agents->Count(); ++i)
            if (GG::AAgent* agent = agents->Agent(i); agent && agent->GetInterface(lod)) {
                // Returning at once matters: the removal changes the list that the loop is
                // indexing. Only the first match goes, so a second such agent would need another
                // call.
                agents->Remove(agent);
                return;
            }
    // Reached for a null stage, a stage without a list and a list without a match alike.
    ZYL_LOG_WARN(L"Tried to remove LODAgent, but it couldn't be found in the AgentList.");
}

void GrafoUtil::ConnectFragments(const AutoPtr<GD::AFragment>& sender, const std::wstring& outputName,
                                 const AutoPtr<GD::AFragment>& receiver, const std::wstring& inputName)
{
    if (!sender || !receiver)
        return;
    // The input is resolved first, so when both names are wrong only the input is reported.
    const int input = receiver->Inputs() ? receiver->Inputs()->IndexOf(Intern(inputName)) : -1;
    if (input < 0) {
        ZYL_LOG_WARN(L"Fragment doesn't contain an input of name" << inputName);
        return;
    }
    // Index 0 stands when the output name is empty, which the count check below allows only for a
    // sender with exactly one output.
    int output = 0;
    if (outputName.empty()) {
        if (!sender->Outputs() || sender->Outputs()->Count() != 1) {
            ZYL_LOG_WARN(L"Leaving output name empty is only allowed if the sender fragments has only one output");
            return;
        }
    } else {
        output = sender->Outputs() ? sender->Outputs()->IndexOf(Intern(outputName)) : -1;
        if (output < 0) {
            ZYL_LOG_WARN(L"Fragment doesn't contain an output of name " << outputName);
            return;
        }
    }
    // Both indices are known to be zero or greater here; nothing has been connected on any of the
    // earlier returns.
    GD::FragmentGraph::Connect(sender.get(), output, receiver.get(), input);
}

void GrafoUtil::setFragmentInput(const AutoPtr<GD::AFragment>& fragment, const std::wstring& name,
                                 Grafo::Objects::AObject* object)
{
    if (GD::AParameter* p = FragmentInput(fragment, name, L"Cannot set fragment input. Input name does not exist: "))
        p->SetPointer(object, 0);
}

void GrafoUtil::setFragmentInputValue(const AutoPtr<GD::AFragment>& fragment, const std::wstring& name, int value)
{
    if (GD::AParameter* p = FragmentInput(fragment, name, L"Could not set fragment input. Input name does not exist: "))
        p->SetInt(value);
}

void GrafoUtil::setFragmentInputValue(const AutoPtr<GD::AFragment>& fragment, const std::wstring& name, bool value)
{
    if (GD::AParameter* p = FragmentInput(fragment, name, L"Could not set fragment input. Input name does not exist: "))
        p->SetBool(value);
}

// The overloads are chosen by the argument's exact type. A double such as 0.5 converts equally
// well to int, bool and float and does not compile, so write 0.5f.
void GrafoUtil::setFragmentInputValue(const AutoPtr<GD::AFragment>& fragment, const std::wstring& name, float value)
{
    if (GD::AParameter* p = FragmentInput(fragment, name, L"Could not set fragment input. Input name does not exist: "))
        p->SetFloat(value);
}

void GrafoUtil::setFragmentInputValue(const AutoPtr<GD::AFragment>& fragment, const std::wstring& name,
                                      const Grafo::vec3<float>& value)
{
    if (GD::AParameter* p = FragmentInput(fragment, name, L"Could not set fragment input. Input name does not exist: "))
        p->SetFloat3(value);
}

AutoPtr<GD::ARasterizerState> GrafoUtil::AcquireRasterizerState(const AutoPtr<GD::AVirtualDevice>& device,
                                                                const wchar_t* name)
{
    if (!device || !name)
        return {};
    // The device looks up render states of every kind under one name, hence the separate check of
    // the kind below.
    AutoPtr<GD::ARenderState> state = device->AcquireRenderState(Intern(name));
    if (!state) {
        ZYL_LOG_WARN(L"failed to acquire rasterizer state. Identifier not known to Grafo: " << name);
        return {};
    }
    auto* rasterizer = dynamic_cast<GD::ARasterizerState*>(state.get());
    if (!rasterizer) {
        ZYL_LOG_WARN(L"failed to acquire rasterizer state. Identifier known but it's not a RasterizerState: " << name);
        return {};
    }
    // The result takes its hold on the object before the local state gives up its own at the end
    // of the scope.
    return AutoPtr<GD::ARasterizerState>(rasterizer);
}

// A bare nullptr is ambiguous between this overload and the sampler one; pass a typed null
// pointer.
void GrafoUtil::SetEffectParameter(GD::EffectInstance& instance, const std::wstring& name, GD::IBaseRaster* raster)
{
    const int i = EffectIndex(instance, name);
    if (i < 0)
        return;
    // A null raster is not an early return: it writes a null texture at the index, replacing the
    // earlier value.
    AutoPtr<GD::TextureInstance> texture(raster ? new GD::TextureInstance(raster) : nullptr);
    instance.Values().AsTexture(i, texture.get());
}

void GrafoUtil::SetEffectParameter(GD::EffectInstance& instance, const std::wstring& name, const Grafo::mat4<float>& v)
{
    const int i = EffectIndex(instance, name);
    if (i >= 0)
        instance.Values().AsMatrix(i, v);
}

void GrafoUtil::SetEffectParameter(GD::EffectInstance& instance, const std::wstring& name, float v)
{
    const int i = EffectIndex(instance, name);
    if (i >= 0)
        instance.Values().AsFloat(i, v);
}

void GrafoUtil::SetEffectParameter(GD::EffectInstance& instance, const std::wstring& name, const Grafo::vec2<float>& v)
{
    const int i = EffectIndex(instance, name);
    if (i >= 0)
        instance.Values().AsFloat2(i, v);
}

void GrafoUtil::SetEffectParameter(GD::EffectInstance& instance, const std::wstring& name, const Grafo::vec3<float>& v)
{
    const int i = EffectIndex(instance, name);
    if (i >= 0)
        instance.Values().AsFloat3(i, v);
}

void GrafoUtil::SetEffectParameter(GD::EffectInstance& instance, const std::wstring& name, bool v)
{
    const int i = EffectIndex(instance, name);
    if (i >= 0)
        instance.Values().AsBool(i, v);
}

void GrafoUtil::SetEffectParameter(GD::EffectInstance& instance, const std::wstring& name, int v)
{
    const int i = EffectIndex(instance, name);
    if (i >= 0)
        instance.Values().AsInt(i, v);
}

void GrafoUtil::SetEffectParameter(GD::EffectInstance& instance, const std::wstring& name, GD::ASamplerState* v)
{
    const int i = EffectIndex(instance, name);
    if (i >= 0)
        instance.Values().AsSampler(i, v);
}

AutoPtr<GD::IRenderEffect> GrafoUtil::LoadFXEffect(GD::AVirtualDevice& device, const std::wstring& dx9File,
                                                   const std::wstring& dx10File, const std::wstring& effectName,
                                                   const MacroList& macros, bool warnOnFailure)
{
    const std::wstring& file = IsUsingDX9(device) ? dx9File : dx10File;
    // The records hold bare character pointers into the strings of macros. The loop must therefore
    // go by reference, since pointers into a copied pair would dangle after each pass.
    std::vector<GD::ShaderMacro> records;
    records.reserve(macros.size());
    for (const auto& m : macros)
        records.push_back({m.first.c_str(), m.second.c_str()});
    AutoPtr<GD::IRenderEffect> effect;
    // An empty path skips the load and leaves the effect null, so it is reported like a failed
    // load if the caller wants warnings. An empty effect name and an empty macro list are passed
    // as null.
    if (!file.empty())
        effect = GD::AcquireEffect(device, file, effectName.empty() ? nullptr : Intern(effectName),
                                   records.empty() ? nullptr : records.data(), unsigned(records.size()));
    if (!effect && warnOnFailure)
        ZYL_LOG_WARN(L"Failed to load fx file: " << file);
    return effect;
}

AutoPtr<GD::ARenderCamera> GrafoUtil::CreateScreenQuadCamera()
{
    using Grafo::Objects::ADevMatrix;
    // The eye sits one unit before the plane z = 0 and looks at the centre of the unit square. The
    // 1 x 1 window around it thus covers x and y from 0 to 1, and the plane lies halfway into the
    // depth range of 0 to 2.
    AutoPtr<Grafo::Objects::SharedMatrix> view(new Grafo::Objects::SharedMatrix(
        ADevMatrix::LookAtMatrix({0.5f, 0.5f, -1.f}, {0.5f, 0.5f, 0.f}, {0.f, 1.f, 0.f})));
    AutoPtr<Grafo::Objects::SharedMatrix> projection(
        new Grafo::Objects::SharedMatrix(ADevMatrix::ComputeOrthoProjection(1.f, 1.f, 0.f, 2.f, true)));
    return AutoPtr<GD::ARenderCamera>(new GD::ARenderCamera(view, projection));
}

AutoPtr<GD::ARenderCamera> GrafoUtil::CreateDirectionalLightCamera(const Grafo::vec3<float>& direction,
                                                                   const Grafo::Objects::SBox3& box)
{
    AutoPtr<GD::ARenderCamera> camera(new GD::ARenderCamera);
    // Fills the default-made camera in place from the direction and the box.
    GD::ARenderCamera::ComputeLightCamera(*camera, direction, box);
    return camera;
}

bool GrafoUtil::ComputeViewMatrix(const Grafo::vec3<float>& eye, const Grafo::vec3<float>& direction,
                                  const Grafo::vec3<float>& up, Grafo::Objects::ADevMatrix& m)
{
    return Grafo::Objects::ADevMatrix::ComputeViewMatrix(eye, direction, up, m);
}

// Mirrors one axis of the ComputeViewMatrix result, which also reverses the winding of triangles
// on screen. A cull mode that suits one of the two matrices is the wrong way round for the other.
bool GrafoUtil::ComputeSceneViewMatrix(const Grafo::vec3<float>& eye, const Grafo::vec3<float>& direction,
                                       const Grafo::vec3<float>& up, Grafo::Objects::ADevMatrix& m)
{
    // Worked on as a local, so that m keeps its old value when the computation fails.
    Grafo::Objects::ADevMatrix view;
    if (!Grafo::Objects::ADevMatrix::ComputeViewMatrix(eye, direction, up, view))
        return false;
    // The left-handed matrix's side axis is up x direction, which points to
    // the left in a right-handed scene: the first column turned round.
    for (int row = 0; row < 4; ++row)
        view(row, 0) = -view(row, 0);
    // Looking north (0, 1, 0) with up (0, 0, 1), up x direction is (-1, 0, 0), west; negated it is
    // east. The fourth row has to turn too, as it carries the eye's offset: with the eye at x = 2,
    // a point at x = 5 goes from -5 + 2 = -3 to 5 - 2 = 3, right of the centre.
    m = view;
    return true;
}

} // namespace zyl
