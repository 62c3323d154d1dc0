#include "CanvasGizmo.h"

#include "ARenderList.h"
#include "ASamplerState.h"
#include "ASimpleTexture.h"
#include "AVirtualDevice.h"
#include "DeviceCaches.h"
#include "GeometryNode.h"
#include "GrafoGraphicsContext.h"
#include "GrafoImageUtil.h"
#include "GrafoTextureCache.h"
#include "GrafoUtil.h"
#include "GroupNode.h"
#include "ImageUtil.h"
#include "IndexBufferBuilder.h"
#include "SBox3.h"
#include "SimpleMesh.h"
#include "TextureInstance.h"
#include "VertexBufferBuilder.h"
#include "VertexFormat.h"
#include "ZYLSolidEffect.h"
#include "ZYLSolidEffectInstance.h"

namespace zyl {

namespace GD = Grafo::Devices;
namespace GG = Grafo::Graphics;
using Grafo::Objects::AutoPtr;

namespace {

// The canvas quad's vertex format: position and one set of 2D texture
// coordinates.
constexpr uint32_t QuadFormat = GD::VF_POSITION | GD::VF_TEXCOORD0;

// The unit quad in the xy plane, texture coordinates equal to x and y; with
// y downward on the canvas the image's first row is at the top. The graphics
// layer culls back faces and, as Direct3D, takes a triangle whose corners run
// clockwise on the screen as facing the viewer: on the canvas (y downward)
// that is (0,0), (1,0), (1,1). Wound the other way the quad would never be
// drawn in the overlay.
AutoPtr<GD::SimpleMesh> UnitQuad(GD::AVirtualDevice& device)
{
    static const float positions[] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
    static const float uv[] = {0, 0, 1, 0, 1, 1, 0, 1};
    static const uint32_t triangles[] = {0, 1, 2, 0, 2, 3};
    GD::VertexBufferBuilder vertices(4, device.Caches().Formats().Acquire(QuadFormat));
    vertices.SetPositions(0, 4, positions);
    vertices.SetTexCoord2D(0, 0, 4, uv);
    GD::IndexBufferBuilder indices(6);
    indices.SetIndices(0, 0, 6, triangles);
    const Grafo::Objects::SBox3 box(Grafo::vec3<float>(0, 0, 0), Grafo::vec3<float>(1, 1, 0));
    return AutoPtr<GD::SimpleMesh>(new GD::SimpleMesh(GD::PRIMITIVE_TRIANGLELIST, vertices.ToVertexBuffer(&device),
                                                      indices.ToIndexBuffer(&device, true), box));
}

GG::ARenderList* ListOf(GG::GroupNode* group)
{
    return group ? dynamic_cast<GG::ARenderList*>(group->World()) : nullptr;
}

} // namespace

CanvasGizmo::CanvasGizmo(CanvasGizmo* parent, GrafoGraphicsContext* context) : AGizmo2D(context), m_parent(parent) {}

bool CanvasGizmo::OnMouseButtonDoubleClick(const MouseEvent& event)
{
    return event.button == 1 && IsMouseOver(event);
}

void CanvasGizmo::AddChildNode(GG::ARenderNode* node)
{
    GetGroupNode()->AddChild(node);
}

void CanvasGizmo::RemoveChildNode(GG::ARenderNode* node)
{
    GetGroupNode()->RemoveChild(node);
}

void CanvasGizmo::InsertChildNodeAtFront(GG::ARenderNode* node)
{
    if (GG::ARenderList* list = ListOf(GetGroupNode())) {
        list->Insert(0, node);
        GetGroupNode()->RecomputeWorldBox();
    }
}

void CanvasGizmo::SetWidth(float width)
{
    Vec<3, float> size = Size();
    size.x = width;
    storeSize(size);
}

void CanvasGizmo::SetHeight(float height)
{
    Vec<3, float> size = Size();
    size.y = height;
    storeSize(size);
}

void CanvasGizmo::RelativeMouse(MouseEvent& event) const
{
    const Vec<3, float> position = Position(), size = Size();
    event.x -= position.x;
    if (size.x != 1.f)
        event.x /= size.x;
    event.y -= position.y;
    if (size.y != 1.f)
        event.y /= size.y;
}

GG::GeometryNode* CanvasGizmo::CreateImageQuad(float opacity, const std::wstring& path)
{
    GD::AVirtualDevice* device = GC() ? GC()->Device() : nullptr;
    if (!device)
        return nullptr;
    // Whatever the cache gives for a file it cannot read is drawn.
    AutoPtr<GD::ASimpleTexture> texture = device->Caches().Textures().Acquire(path);
    return CreateImageQuad(opacity, texture.get());
}

GG::GeometryNode* CanvasGizmo::CreateImageQuad(float opacity, const IImagePtr& image)
{
    GD::AVirtualDevice* device = GC() ? GC()->Device() : nullptr;
    if (!device)
        return nullptr;
    IImageConstPtr pixels = image;
    if (pixels && GrafoUtil::IsUsingDX9(*device))
        pixels = ImageUtil::SwizzleRBChannels(pixels);
    AutoPtr<GD::ASimpleTexture> texture;
    if (pixels)
        texture = GrafoImageUtil::UploadMipmapTexture(*device, pixels);
    return CreateImageQuad(opacity, texture.get());
}

GG::GeometryNode* CanvasGizmo::CreateImageQuad(float opacity, GD::ASimpleTexture* texture)
{
    GD::AVirtualDevice& device = *GC()->Device();
    AutoPtr<ZYLSolidEffect> effect(new ZYLSolidEffect(device, false));
    AutoPtr<GD::EffectInstance> made(effect->NewInstance());
    auto* instance = dynamic_cast<ZYLSolidEffectInstance*>(made.get());
    if (!instance)
        return nullptr;
    instance->Opacity(opacity);
    if (texture) {
        // Clamped at the edges: a repeating texture would bleed the image's
        // bottom row into its top edge (and its right column into its left).
        AutoPtr<GD::ASamplerState> sampler =
            device.Caches().Samplers().Acquire(GD::FILTER_TRILINEAR, GD::ADDRESS_CLAMP);
        instance->Texture(AutoPtr<GD::TextureInstance>(new GD::TextureInstance(texture, sampler.get())).get());
    }
    instance->TextureAlphaFlag(true);
    return new GG::GeometryNode(UnitQuad(device).get(), instance);
}

} // namespace zyl
