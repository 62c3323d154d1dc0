/*
 * Clears the colour target and then draws the one sky node through a render stage of its own.
 * initialize puts the node into a list, and render hands that list to the stage as its world,
 * together with a private camera. The node and the list change together: with no sky the node is
 * null and the list empty, and render stops after the clear.
 */
#include "SkyRenderer.h"

#include "ABlendState.h"
#include "ADevMatrix.h"
#include "AParameter.h"
#include "AParameterSet.h"
#include "ARenderCamera.h"
#include "ARenderList.h"
#include "ASimpleTexture.h"
#include "ATarget.h"
#include "AVirtualDevice.h"
#include "BaseStage.h"
#include "ContextLock.h"
#include "GrafoDefaultStates.h"
#include "GrafoUtil.h"
#include "ISkyNode.h"
#include "Log.h"
#include "RasterizerStates.h"
#include "SharedMatrix.h"
#include "SkyBox.h"
#include "SkyDome.h"

namespace zyl {

using Grafo::Objects::AutoPtr;
using Grafo::Objects::Intern;
namespace GD = Grafo::Devices;
namespace GG = Grafo::Graphics;

SkyRenderer::SkyRenderer(const AutoPtr<GD::AVirtualDevice>& device, const Grafo::vec4<float>& clearColour)
    : m_device(device)
    , m_skyList(new GG::ARenderList)
    , m_skyCamera(new GD::ARenderCamera)
    , m_skyStage(new GG::BaseStage(device.get()))
    , m_skyBlendState(new GD::ABlendState)
    , m_clearColour(clearColour)
{
    m_skyStage->Initialize(true);
    GrafoUtil::RemoveLODAgent(m_skyStage);
    m_skyBlendState->SetWriteMask(0, 7);
    // With blending off the sky replaces the cleared colour instead of mixing with it.
    m_skyBlendState->SetBlendEnable(0, false);
}

// The stage goes before the node, camera and list it was given as arguments. The device, declared
// first, is released last, after this body.
SkyRenderer::~SkyRenderer()
{
    m_skyBlendState = nullptr;
    m_skyStage = nullptr;
    m_skyNode = nullptr;
    m_skyCamera = nullptr;
    m_skyList = nullptr;
}

bool SkyRenderer::initialize(SkyType type, const std::wstring& file)
{
    // A kind no node draws is refused before anything changes, so that
    // skyType and getEnvironmentTexture keep telling what is shown.
    if (type != SkyType::None && type != SkyType::Sphere && type != SkyType::Box)
        return false;
    // The old sky is given up before the new file is tried, so a failed load doesn't bring it
    // back.
    m_skyList->Clear();
    if (type == SkyType::None) {
        m_skyNode = nullptr;
        return true;
    }
    // The constructors without a file are used because the result of the load is needed below, and
    // a constructor can't return it.
    if (type == SkyType::Sphere)
        m_skyNode = new SkyDome(m_device.get());
    else
        m_skyNode = new SkyBox(m_device.get());
    m_skyList->Add(m_skyNode.get());
    if (!m_skyNode->createSkyTextureEffect(file)) {
        m_skyList->Clear();
        m_skyNode = nullptr;
        return false;
    }
    // This has to follow the load, since a SkyBox without an effect instance builds nothing.
    m_skyNode->createGeometry();
    // The node is placed once, at the origin, where render also puts the sky camera; render never
    // moves it.
    m_skyNode->updateWorldMatrix(0, 0, 0, 10.0f);
    return true;
}

SkyType SkyRenderer::skyType() const
{
    return m_skyNode ? m_skyNode->type() : SkyType::None;
}

AutoPtr<ISkyNode> SkyRenderer::getSkyNode() const
{
    return m_skyNode;
}

AutoPtr<GD::ASimpleTexture> SkyRenderer::getEnvironmentTexture() const
{
    if (m_skyNode && m_skyNode->type() != SkyType::None)
        return m_skyNode->getEnvMapTexture();
    return {};
}

void SkyRenderer::render(const AutoPtr<GD::ATarget>& target, const AutoPtr<GD::IRenderCamera>& camera)
{
    if (!m_device)
        return;
    GD::ContextLock lock;
    // The clear comes before the checks for a node and a camera, so a frame without either still
    // starts from the background colour.
    if (target) {
        GrafoUtil::SetTargets(m_device, target, nullptr);
        m_device->Clear(GD::CLEAR_TARGET, m_clearColour, 1.0f, 0);
    }
    if (!m_skyNode)
        return;
    if (!target || !camera) {
        ZYL_LOG_WARN(L"SkyRenderer::render failed: colorBuffer and camera must be nonzero");
        return;
    }
    using Grafo::Objects::ADevMatrix;
    // Field of view and aspect come from the view's camera, but the near and far distances are the
    // sky's own, 0.1 and 1000.
    const ADevMatrix projection =
        ADevMatrix::ComputeFOVProjection(camera->FieldOfView().x, camera->Aspect(), 0.1f, 1000.0f, false);
    ADevMatrix view;
    ADevMatrix::ComputeViewMatrix(Grafo::vec3<float>(0, 0, 0), camera->ViewDirection(), camera->Up(), view);
    m_skyCamera->SetProjection(AutoPtr<Grafo::Objects::SharedMatrix>(new Grafo::Objects::SharedMatrix(projection)));
    m_skyCamera->SetView(AutoPtr<Grafo::Objects::SharedMatrix>(new Grafo::Objects::SharedMatrix(view)));

    GD::AParameterSet& arguments = *m_skyStage->Arguments();
    arguments.Find(Intern(L"World"))->SetObject(m_skyList.get());
    arguments.Find(Intern(L"Camera"))->SetObject(m_skyCamera.get());
    arguments.Find(Intern(L"Target"))->SetObject(target.get());
    // No depth target is bound, so the sky leaves no depths that could hide the scene drawn later.
    arguments.Find(Intern(L"DepthStencil"))->SetObject(nullptr);
    // The target was cleared above, so the stage is told not to do it again.
    arguments.Find(Intern(L"Clear Color Buffer"))->SetBool(false);

    // Every early return lies before the two pushes. They are undone in reverse order after the
    // run, which gives the caller its states back.
    m_device->PushBlendState();
    m_device->SetBlendState(m_skyBlendState.get(), 0);
    // The box is seen from inside: whatever culling the previous pass left
    // set must not cut its faces away.
    m_device->PushRasterizerState();
    GrafoDefaultStates::setRasterizerState<GD::FillNoCull>(m_device);
    m_skyStage->Run(0.0, nullptr);
    m_device->PopRasterizerState(0);
    m_device->PopBlendState(0);
}

} // namespace zyl
