#pragma once

#include <string>
#include <utility>
#include <vector>

#include "AParameter.h"
#include "AParameterSet.h"
#include "AutoPtr.h"
#include "Formats.h"
#include "Log.h"
#include "Name.h"
#include "SBox3.h"
#include "Vectors.h"
#include "mat4.h"
#include "pvvisualization_export.h"

namespace Grafo::Objects {
class ADevMatrix;
}
namespace Grafo::Devices {
class ARasterizerState;
class ARenderCamera;
class ASamplerState;
class ATarget;
class AVirtualDevice;
class EffectInstance;
class IBaseRaster;
class IRenderEffect;
class AFragment;
} // namespace Grafo::Devices
namespace Grafo::Graphics {
class AAgent;
class APipeline;
class BaseStage;
class GroupNode;
class IStage;
class ListOfAgents;
} // namespace Grafo::Graphics

namespace zyl {

// Recurring operations of the drawing code on the graphics layer: the device
// type, targets, agent lists of stages and pipelines, fragment wiring,
// effect parameters by name, effect files with macros, and cameras. Nothing
// throws: a failure is a WARN line and a null result or no change. Called on
// the drawing thread under the DrawLock where the device is touched.
class PVVISUALIZATION_EXPORT GrafoUtil {
public:
    using MacroList = std::vector<std::pair<std::string, std::string>>;

    // True when the device was made for "VirtualDeviceDx9".
    static bool IsUsingDX9(const Grafo::Devices::AVirtualDevice& device);
    // Unbinds the sampler states of slots 0 to 15.
    static void CleanUpSamplerStates(Grafo::Devices::AVirtualDevice* device);
    // Exactly one colour target and the depth target (either may be null).
    static void SetTargets(const Grafo::Objects::AutoPtr<Grafo::Devices::AVirtualDevice>& device,
                           const Grafo::Objects::AutoPtr<Grafo::Devices::ATarget>& colour,
                           const Grafo::Objects::AutoPtr<Grafo::Devices::ATarget>& depth);

    // The existing target when it matches the reference's size and format
    // and the multisampling asked for, else a new one (null when the device
    // cannot make it).
    static Grafo::Objects::AutoPtr<Grafo::Devices::ATarget>
    GetCompatibleOffscreenTarget(const Grafo::Objects::AutoPtr<Grafo::Devices::ATarget>& reference,
                                 const Grafo::Objects::AutoPtr<Grafo::Devices::AVirtualDevice>& device,
                                 const Grafo::Objects::AutoPtr<Grafo::Devices::ATarget>& existing, int samples,
                                 int quality);
    static Grafo::Objects::AutoPtr<Grafo::Devices::ATarget>
    GetCompatibleOffscreenTarget(const Grafo::Objects::AutoPtr<Grafo::Devices::ATarget>& reference,
                                 const Grafo::Objects::AutoPtr<Grafo::Devices::AVirtualDevice>& device,
                                 const Grafo::Objects::AutoPtr<Grafo::Devices::ATarget>& existing);

    // Refreshes the group's world box from its world.
    static void UpdateGroupNodeBoundingBox(Grafo::Graphics::GroupNode* node);

    // A new agent list from comma-separated names (trimmed; empty pieces
    // kept); an empty text warns and keeps the old list.
    static void SetAgentList(const Grafo::Objects::AutoPtr<Grafo::Graphics::BaseStage>& stage,
                             const std::wstring& names);
    static void SetAgentList(Grafo::Graphics::APipeline& pipeline, const std::wstring& names);
    static Grafo::Graphics::AAgent* FindAgent(const Grafo::Objects::AutoPtr<Grafo::Graphics::BaseStage>& stage,
                                              const std::wstring& name);
    static Grafo::Graphics::AAgent* FindAgent(const Grafo::Graphics::ListOfAgents* agents, const std::wstring& name);
    static void RemoveLODAgent(const Grafo::Objects::AutoPtr<Grafo::Graphics::BaseStage>& stage);

    // Connects an output (empty name: the only one) to an input.
    static void ConnectFragments(const Grafo::Objects::AutoPtr<Grafo::Devices::AFragment>& sender,
                                 const std::wstring& outputName,
                                 const Grafo::Objects::AutoPtr<Grafo::Devices::AFragment>& receiver,
                                 const std::wstring& inputName);
    // Sets a fragment input to an object (target, world, camera).
    static void setFragmentInput(const Grafo::Objects::AutoPtr<Grafo::Devices::AFragment>& fragment,
                                 const std::wstring& name, Grafo::Objects::AObject* object);
    static void setFragmentInputValue(const Grafo::Objects::AutoPtr<Grafo::Devices::AFragment>& fragment,
                                      const std::wstring& name, int value);
    static void setFragmentInputValue(const Grafo::Objects::AutoPtr<Grafo::Devices::AFragment>& fragment,
                                      const std::wstring& name, bool value);
    static void setFragmentInputValue(const Grafo::Objects::AutoPtr<Grafo::Devices::AFragment>& fragment,
                                      const std::wstring& name, float value);
    static void setFragmentInputValue(const Grafo::Objects::AutoPtr<Grafo::Devices::AFragment>& fragment,
                                      const std::wstring& name, const Grafo::vec3<float>& value);

    // Reads an object parameter of the expected type and kind.
    template <class T>
    static bool getParameterObject(const Grafo::Devices::AParameterSet& parameters, const std::wstring& name,
                                   Grafo::Objects::AutoPtr<T>& out, Grafo::Devices::AParameter::EType expected)
    {
        const Grafo::Devices::AParameter* p = parameters.Find(Grafo::Objects::Intern(name));
        if (!p) {
            ZYL_LOG_WARN(L"Parameter not found: " << name);
            return false;
        }
        if (p->Type() != expected) {
            ZYL_LOG_WARN(L"Parameter found, but has unexpected type");
            return false;
        }
        Grafo::Objects::AObject* object = p->AsObject();
        T* typed = dynamic_cast<T*>(object);
        if (object && !typed) {
            ZYL_LOG_WARN(L"Dynamic-cast failed. Param seems to have unexpected type");
            return false;
        }
        out = typed;
        return true;
    }

    static Grafo::Objects::AutoPtr<Grafo::Devices::ARasterizerState>
    AcquireRasterizerState(const Grafo::Objects::AutoPtr<Grafo::Devices::AVirtualDevice>& device, const wchar_t* name);

    // Writes a value into the instance by parameter name; an unknown name
    // warns and changes nothing.
    static void SetEffectParameter(Grafo::Devices::EffectInstance& instance, const std::wstring& name,
                                   Grafo::Devices::IBaseRaster* raster);
    static void SetEffectParameter(Grafo::Devices::EffectInstance& instance, const std::wstring& name,
                                   const Grafo::mat4<float>& value);
    static void SetEffectParameter(Grafo::Devices::EffectInstance& instance, const std::wstring& name, float value);
    static void SetEffectParameter(Grafo::Devices::EffectInstance& instance, const std::wstring& name,
                                   const Grafo::vec2<float>& value);
    static void SetEffectParameter(Grafo::Devices::EffectInstance& instance, const std::wstring& name,
                                   const Grafo::vec3<float>& value);
    static void SetEffectParameter(Grafo::Devices::EffectInstance& instance, const std::wstring& name, bool value);
    static void SetEffectParameter(Grafo::Devices::EffectInstance& instance, const std::wstring& name, int value);
    static void SetEffectParameter(Grafo::Devices::EffectInstance& instance, const std::wstring& name,
                                   Grafo::Devices::ASamplerState* value);

    // The DX9 or DX10 file by the device's API, compiled with the macros.
    static Grafo::Objects::AutoPtr<Grafo::Devices::IRenderEffect>
    LoadFXEffect(Grafo::Devices::AVirtualDevice& device, const std::wstring& dx9File, const std::wstring& dx10File,
                 const std::wstring& effectName, const MacroList& macros, bool warnOnFailure);

    // Full-screen quads in the unit square.
    static Grafo::Objects::AutoPtr<Grafo::Devices::ARenderCamera> CreateScreenQuadCamera();
    // Looks along the direction and encloses the box.
    static Grafo::Objects::AutoPtr<Grafo::Devices::ARenderCamera>
    CreateDirectionalLightCamera(const Grafo::vec3<float>& direction, const Grafo::Objects::SBox3& box);
    // A left-handed look-along view matrix; false (m untouched) when up is
    // parallel to the direction.
    static bool ComputeViewMatrix(const Grafo::vec3<float>& eye, const Grafo::vec3<float>& direction,
                                  const Grafo::vec3<float>& up, Grafo::Objects::ADevMatrix& m);
    // The view matrix of a camera in the scene, whose frame is right-handed
    // (x east, y north, z up): the left-handed look-along matrix with its x
    // turned round, so that what lies right of the viewing direction (the
    // direction x up) is drawn on the right. Eye, direction and up read
    // back from it unchanged. False (m untouched) as ComputeViewMatrix.
    static bool ComputeSceneViewMatrix(const Grafo::vec3<float>& eye, const Grafo::vec3<float>& direction,
                                       const Grafo::vec3<float>& up, Grafo::Objects::ADevMatrix& m);
};

} // namespace zyl
