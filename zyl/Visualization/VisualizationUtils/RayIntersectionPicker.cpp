/*
 * Finds what lies under a window pixel by running a software selection stage and translating its
 * hit list. The first pick builds the stage, and later picks reuse it together with the selection
 * context and the intersection list, which the stage and this object share. Each pick sets the
 * region, world and camera, runs the stage, converts the hits, reads an ID code from the vertex
 * buffer where a manager is given, and empties the list again.
 */
#include "RayIntersectionPicker.h"

#include <cstring>

#include "AIndexBuffer.h"
#include "AParameter.h"
#include "AParameterSet.h"
#include "ARenderCamera.h"
#include "AVertexBuffer.h"
#include "GrafoNodes.h"
#include "IIntersectionList.h"
#include "Log.h"
#include "ObjectInfoManager.h"
#include "PointRegion.h"
#include "SelectionContext.h"
#include "SelectionStage.h"
#include "SimpleMesh.h"
#include "VertexFormat.h"

namespace zyl {

namespace GD = Grafo::Devices;
namespace GG = Grafo::Graphics;
using Grafo::Objects::AutoPtr;

RayIntersectionPicker::RayIntersectionPicker()
    : m_intersections(new GD::IIntersectionList)
    , m_selection(new GD::SelectionContext)
{
}

// Defined here because the header only forward-declares the types its pointers hold, while the
// includes above complete them.
RayIntersectionPicker::~RayIntersectionPicker() = default;

void RayIntersectionPicker::makeStage()
{
    m_stage = new GG::SelectionStage(nullptr);
    m_stage->Initialize(true);
    // Replaces the context from the constructor and has to come before the argument is set: the
    // stage must get the same object that pick later changes through m_selection.
    m_selection = new GD::SelectionContext(3, 2, 2);
    GD::AParameterSet* args = m_stage->Arguments();
    args->Find(L"Selection Context")->SetObject(m_selection.get());
    m_selection->IsCullBackFace(false);
    args->Find(L"List of Agent Strings")
        ->SetStrings({L"RealizeBoxAgent", L"RegionCullingAgent", L"EntityAgent", L"SwapAgent", L"SWPickAgent"});
    args->Find(L"Intersection List")->SetObject(m_intersections.get());
}

void RayIntersectionPicker::pick(const Vec<2, int>& pixel, bool hint, const RayPickRequest& request,
                                 std::vector<GraphicsContext::IntersectionInfo>& hits)
{
    if (!m_stage)
        makeStage();
    // The context lives on between picks, so the hint is set both ways each time; otherwise an
    // earlier pick's hint would stick.
    m_selection->SelectionHint(hint ? 1 : 0);
    // The layer's point regions count rows from the bottom.
    AutoPtr<GD::PointRegion> region(new GD::PointRegion(float(pixel.x), float(request.height - pixel.y - 1), 3));
    // In a window 600 high, the top row 0 became 599 above and the bottom row 599 became 0. The
    // region's size has to come from the same request for that to fit.
    region->WindowSize(float(request.width), float(request.height));
    GD::AParameterSet* args = m_stage->Arguments();
    args->Find(L"Selection Region")->SetObject(region.get());
    args->Find(L"World")->SetObject(request.world);
    args->Find(L"Camera")->SetObject(request.camera);
    m_stage->Run(0.0, nullptr);

    for (int i = 0; i < m_intersections->Count(); ++i) {
        const GD::FacetIntersection& hit = m_intersections->At(i);
        TileID tile;
        if (auto* tileNode = dynamic_cast<TileGeometryNode*>(hit.Node()))
            tile = tileNode->tile();
        GraphicsContext::IntersectionInfo entry;
        // The layer's world point has the node's matrix and every matrix
        // above it applied.
        entry.position = Vec<3, float>(hit.worldPoint.x, hit.worldPoint.y, hit.worldPoint.z);
        entry.normal = Vec<3, float>(0.f, 0.f, 0.f);
        // Without a manager the position is all that is wanted, so the mesh is not examined. With
        // one, hits on meshes of an unsupported kind are left out of the result, while a mesh that
        // merely has no ID field still gives an entry with the default identity.
        if (!request.manager) {
            hits.push_back(entry);
            continue;
        }
        GD::SimpleMesh* mesh = hit.RenderGeometry();
        if (!mesh) {
            ZYL_LOG_WARN(L"Shape type unexpected. Only SimpleMesh supported.");
            continue;
        }
        if (!mesh->VertexBuffer()) {
            ZYL_LOG_WARN(L"RayIntersection hit a shape without vertex buffer. ID resolving failed");
            continue;
        }
        if (mesh->PrimitiveType() != GD::PRIMITIVE_TRIANGLELIST) {
            ZYL_LOG_WARN(L"Only triangle lists supported");
            continue;
        }
        GD::AVertexBuffer& vertices = *mesh->VertexBuffer();
        const GD::VertexField* field = nullptr;
        if (const GD::VertexFormat* format = vertices.Format())
            for (const GD::VertexField& f : format->Fields())
                if (f.type == ObjectInfoManager::GetIDVertexFieldType() &&
                    f.usage == (ObjectInfoManager::GetIDVertexFieldUsage() & 0xFF) && f.stream == vertices.Stream()) {
                    field = &f;
                    break;
                }
        if (!field) {
            hits.push_back(entry);
            continue;
        }
        // A triangle list uses three corners per facet, so facet 7 starts at corner 21. With an
        // index buffer, entry 21 names the vertex; without one, the vertex is 21 itself. A corner
        // beyond the index buffer yields the largest value, which fails the count check below, and
        // the entry stays without identity.
        const uint32_t first = uint32_t(hit.FacetIndex()) * 3;
        uint32_t vertex = first;
        if (const auto& indices = mesh->IndexBuffer())
            vertex = first < indices->IndexCount() ? indices->Index(first) : 0xFFFFFFFFu;
        if (vertex < vertices.VertexCount()) {
            const auto* bytes = static_cast<const unsigned char*>(vertices.Lock(0, 0, GD::LOCK_READONLY));
            if (bytes) {
                uint32_t code;
                // Copied bytewise because the field need not be aligned. With a stride of 32 and
                // an offset of 24, the code of vertex 21 starts at byte 696. The copy lets the
                // buffer be unlocked before decoding.
                std::memcpy(&code, bytes + size_t(vertex) * vertices.Stride() + field->offset, 4);
                vertices.Unlock();
                // The code is decoded only together with a valid tile, which comes from a hit on a
                // TileGeometryNode.
                if (tile.coords.isValid())
                    request.manager->decodeIDColor(tile, code, entry.object);
            }
        }
        hits.push_back(entry);
    }
    // The list outlives this call, so it is emptied for the next pick. The hit references taken in
    // the loop must not be used after this.
    if (!m_intersections->Empty())
        m_intersections->Clear();
}

} // namespace zyl
