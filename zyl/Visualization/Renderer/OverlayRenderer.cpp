/*
 * Sets up a 3D stage that draws on top of an existing picture in window pixel coordinates.
 * initialize creates the camera and hands it to the stage through its named properties; resize
 * then gives that camera a view and projection for the window size. initialize has to come first,
 * and resize has to follow before the camera matches the window.
 */
#include "OverlayRenderer.h"

#include "AAgent.h"
#include "ADevMatrix.h"
#include "AParameter.h"
#include "AParameterSet.h"
#include "ARenderCamera.h"
#include "ListOfAgents.h"
#include "SharedMatrix.h"

namespace zyl {

using Grafo::Objects::AutoPtr;
using Grafo::Objects::Intern;
namespace GD = Grafo::Devices;
namespace GG = Grafo::Graphics;

OverlayRenderer::OverlayRenderer(GD::AVirtualDevice* device) : Draw3dStage(device) {}

OverlayRenderer::~OverlayRenderer()
{
    m_overlayCamera = nullptr;
}

void OverlayRenderer::initialize()
{
    m_overlayCamera = new GD::ARenderCamera;
    static const Grafo::Objects::Name* camera = Intern(L"Camera");
    static const Grafo::Objects::Name* clearDepth = Intern(L"Clear Depth Buffer");
    static const Grafo::Objects::Name* clearColour = Intern(L"Clear Color Buffer");
    static const Grafo::Objects::Name* agentsName = Intern(L"List of Agents");
    static const Grafo::Objects::Name* lod = Intern(L"LODAgent");
    GD::AParameterSet* properties = Properties();
    properties->Find(camera)->SetObject(m_overlayCamera.get());
    // Both clears are off so that the picture and depth already in the targets survive under the
    // overlay.
    properties->Find(clearDepth)->SetBool(false);
    properties->Find(clearColour)->SetBool(false);
    // Quietly: an agent list without a level-of-detail agent is fine.
    GD::AParameter* list = properties->Find(agentsName);
    auto* agents = list ? dynamic_cast<GG::ListOfAgents*>(list->AsObject()) : nullptr;
    for (int i = 0; agents && i < agents->Count(); ++i)
        if (GG::AAgent* agent = agents->Agent(i); agent && agent->GetInterface(lod)) {
            // Removal changes the list being walked, so the loop stops at once; only the first
            // matching agent is taken out.
            agents->Remove(agent);
            break;
        }
}

void OverlayRenderer::resize(int width, int height)
{
    // A size given before initialize is not remembered, so it must be passed again afterwards.
    if (!m_overlayCamera)
        return;
    using Grafo::Objects::ADevMatrix;
    ADevMatrix view;
    // The eye sits at the window's centre with up along negative y, so y grows downwards. For 800
    // by 600 it stands at (400, 300), and the projection of the same size spans x from 0 to 800
    // and y from 0 to 600, one unit per pixel.
    ADevMatrix::ComputeViewMatrix(Grafo::vec3<float>(width * 0.5f, height * 0.5f, 0), Grafo::vec3<float>(0, 0, -1),
                                  Grafo::vec3<float>(0, -1, 0), view);
    const ADevMatrix projection = ADevMatrix::ComputeOrthoProjection(float(width), float(height), 0.0f, 1.0f, true);
    m_overlayCamera->SetView(AutoPtr<Grafo::Objects::SharedMatrix>(new Grafo::Objects::SharedMatrix(view)));
    m_overlayCamera->SetProjection(AutoPtr<Grafo::Objects::SharedMatrix>(new Grafo::Objects::SharedMatrix(projection)));
}

const Grafo::Objects::Name* OverlayRenderer::ClassName() const
{
    static const Grafo::Objects::Name* name = Intern(L"zyl::OverlayRenderer");
    return name;
}

Grafo::Objects::AObject* OverlayRenderer::GetInterface(const Grafo::Objects::Name* name)
{
    return name == OverlayRenderer::ClassName() ? this : Draw3dStage::GetInterface(name);
}

} // namespace zyl
