/*
 * Draws the navigation widgets as small meshes through the graphics layer: textured icon quads,
 * filled or outlined faces, lines, a sphere and a set of rings. Drawing takes place between
 * BeginRender and EndRender, which hold the context lock, set up matrices and viewport, and put
 * the device's viewport and states back. A draw turns a material into an effect, picks the device
 * states for its draw mode and submits a mesh. Resource textures are registered first and decoded
 * at their first lookup. Meshes, textures, states and the draw context are counted references that
 * this class releases itself.
 */
#include "GrafoRenderer.h"

#include "DynamicIcon2D.h"
#include "Icon2D.h"
#include "OverlaySolidEffect.h"
#include "ResourceIcon2D.h"
#include "ResourceIcon3D.h"

#include "ABlendState.h"
#include "ADepthStencilState.h"
#include "ADevMatrix.h"
#include "ADrawContext.h"
#include "ARasterizerState.h"
#include "AVirtualDevice.h"
#include "ContextLock.h"
#include "DeviceCaches.h"
#include "EffectInstance.h"
#include "IRenderCamera.h"
#include "IndexBufferBuilder.h"
#include "LODTexture.h"
#include "NavoraMath.h"
#include "Name.h"
#include "RenderItem.h"
#include "SimpleMesh.h"
#include "TextureInstance.h"
#include "VertexBufferBuilder.h"
#include "VertexFormat.h"

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <vector>

namespace Navora {

using Grafo::mat4;
using Grafo::vec3;
using Grafo::Devices::ADrawContext;
using Grafo::Devices::ARenderState;
using Grafo::Devices::SimpleMesh;
using Grafo::Devices::TextureInstance;
using Grafo::Objects::ADevMatrix;
using Grafo::Objects::AutoPtr;

namespace {

// Values of CameraParameters::projection. SetMatrices tests for the orthographic one and treats
// the rest as perspective.
constexpr int kPerspective = 0;
constexpr int kOrthographic = 1;

// The names are string literals, which live as long as the program, so the renderer can remember
// the pointers from one draw to the next. A null name means that the state is left alone.
struct StateNames {
    const wchar_t* rasterizer;
    const wchar_t* depthStencil;
};

// Device states by draw mode, in the order of Renderer::DrawMode.
const StateNames kDrawModeStates[] = {
    {L"FillCullCCW", L"ZLessEqual"},    // Filled
    {L"WireCullCCW", L"ZLessEqual"},    // Outline
    {L"FillCullCCW", L"ZAlways"},       // FilledOnTop
    {L"WireCullCCW", L"ZAlways"},       // OutlineOnTop
    {L"FillCullCCW", L"ZLessEqualNoW"}, // FilledNoDepthWrite
    {L"FillCullCCW", L"ZOff"},          // FilledNoDepth
    {L"FillNoCull", L"ZAlways"},        // Icon
};

// Other modes leave the states as they are.
StateNames StatesOf(Renderer::DrawMode mode)
{
    // Counted from the table, so a row added there is accepted here without another change.
    const int count = static_cast<int>(sizeof(kDrawModeStates) / sizeof(kDrawModeStates[0]));
    if (mode < 0 || mode >= count)
        return {nullptr, nullptr};
    return kDrawModeStates[mode];
}

// The states the widgets name that the graphics layer does not offer under
// that name. Culling "CCW" drops the triangles that run counter-clockwise on
// screen, the back faces of the layer's clockwise front faces.
ARenderState* MakeState(Grafo::Devices::AVirtualDevice* device, const std::wstring& name)
{
    using namespace Grafo::Devices;
    // A new state is returned without a reference taken on it; StateNamed adds the one that its
    // cache holds. An unknown name gives null.
    if (name == L"FillCullCCW" || name == L"WireCullCCW") {
        auto* state = new ARasterizerState(device);
        state->SetFillMode(name == L"FillCullCCW" ? FILL_SOLID : FILL_WIREFRAME);
        state->SetCullMode(CULL_BACK);
        return state;
    }
    if (name == L"FillNoCull") {
        auto* state = new ARasterizerState(device);
        // Only culling is set; the fill mode stays as the state's constructor left it.
        state->SetCullMode(CULL_NONE);
        return state;
    }
    if (name == L"ZAlways" || name == L"ZLessEqual" || name == L"ZLessEqualNoW" || name == L"ZOff") {
        auto* state = new ADepthStencilState;
        // ZAlways keeps the depth test enabled with a comparison that passes, because graphics
        // devices write no depth while the test is off. ZLessEqualNoW is the reverse case: it is
        // hidden by nearer things but leaves no depth behind.
        state->SetDepthEnable(name != L"ZOff");
        state->SetDepthWrite(name == L"ZAlways" || name == L"ZLessEqual");
        state->SetDepthFunc(name == L"ZAlways" ? COMPARISON_ALWAYS : COMPARISON_LESS_EQUAL);
        return state;
    }
    if (name == L"BlendOff" || name == L"BlendOver" || name == L"BlendMultOver") {
        // The effect writes premultiplied colours, so both "over" blends
        // add the source to the destination weighted by what the source
        // leaves uncovered.
        auto* state = new ABlendState;
        // Off means source * 1 + destination * 0, a plain overwrite. On, a premultiplied red of
        // 0.5 with alpha 0.5 over a red of 1.0 gives 0.5 + 1.0 * (1 - 0.5) = 1.0. Both "over"
        // names build the same state here; they differ only where the device has its own state
        // under one of them.
        const bool on = name != L"BlendOff";
        state->SetBlendEnable(0, on);
        state->SetColorBlend(BLEND_ONE, on ? BLEND_INV_SRC_ALPHA : BLEND_ZERO, BLEND_OP_ADD);
        state->SetAlphaBlend(BLEND_ONE, on ? BLEND_INV_SRC_ALPHA : BLEND_ZERO, BLEND_OP_ADD);
        return state;
    }
    return nullptr;
}

vec3<float> ToFloats(const Vector3& v)
{
    return vec3<float>(static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z));
}

// Positions are x, y, z triples, so 12 floats make 4 vertices; texCoords, when given, must hold
// two floats for each of them. With null texCoords the field is left out of the vertex format. The
// result holds the mesh's reference, and a caller that stores the raw pointer must add its own.
AutoPtr<SimpleMesh> MakeMesh(int primitive, const std::vector<float>& positions, const float* texCoords,
                             const std::vector<uint32_t>& indices)
{
    const uint32_t count = static_cast<uint32_t>(positions.size() / 3);
    const uint32_t fields = Grafo::Devices::VF_POSITION | (texCoords ? uint32_t(Grafo::Devices::VF_TEXCOORD0) : 0u);
    Grafo::Devices::VertexBufferBuilder vertices(count, fields);
    vertices.SetPositions(0, count, positions.data());
    if (texCoords)
        vertices.SetTexCoord2D(0, 0, count, texCoords);
    Grafo::Devices::IndexBufferBuilder indexBuilder(static_cast<uint32_t>(indices.size()));
    indexBuilder.SetIndices(0, 0, static_cast<uint32_t>(indices.size()), indices.data());
    return AutoPtr<SimpleMesh>(new SimpleMesh(primitive, vertices.ToVertexBuffer(),
                                              indexBuilder.ToIndexBuffer(nullptr, false), Grafo::Objects::SBox3()));
}

// The sphere of radius 0.4 about the y axis: the +y pole, 9 rings of 20
// vertices 18 degrees apart, the -y pole; counter-clockwise from outside.
void SphereGeometry(std::vector<float>& positions, std::vector<uint32_t>& indices)
{
    const double r = 0.4;
    auto push = [&](double x, double y, double z) {
        positions.push_back(static_cast<float>(x));
        positions.push_back(static_cast<float>(y));
        positions.push_back(static_cast<float>(z));
    };
    // Vertex 0 is the north pole, 1 to 180 are the rings and 181 is the south pole. Ring 1 lies at
    // 72 degrees of latitude, ring 5 on the equator and ring 9 at -72.
    push(0, r, 0);
    for (int ring = 1; ring <= 9; ++ring) {
        const double lat = kPi / 2 - ring * kPi / 10;
        for (int k = 0; k < 20; ++k) {
            const double lon = k * 2 * kPi / 20;
            push(r * std::cos(lat) * std::cos(lon), r * std::sin(lat), r * std::cos(lat) * std::sin(lon));
        }
    }
    push(0, -r, 0);
    const uint32_t south = 1 + 9 * 20;
    // k wraps at 20, so the last segment closes on the ring's first vertex: at(1, 20) is at(1, 0),
    // which is 1.
    auto at = [](int ring, int k) { return static_cast<uint32_t>(1 + (ring - 1) * 20 + (k % 20)); };
    // Each pole gets a fan of 20 triangles. The two fans list their ring vertices in opposite
    // order, which keeps both wound the same way seen from outside.
    for (int k = 0; k < 20; ++k) {
        indices.insert(indices.end(), {0u, at(1, k + 1), at(1, k)});
        indices.insert(indices.end(), {south, at(9, k), at(9, k + 1)});
    }
    // Two triangles for each cell between neighbouring rings, 320 in all; with the fans the sphere
    // has 360.
    for (int ring = 1; ring < 9; ++ring) {
        for (int k = 0; k < 20; ++k) {
            indices.insert(indices.end(), {at(ring, k), at(ring, k + 1), at(ring + 1, k)});
            indices.insert(indices.end(), {at(ring + 1, k), at(ring, k + 1), at(ring + 1, k + 1)});
        }
    }
}

// Three tori (major radius 0.4, tube 0.04) around the x, y and z axes,
// 28 segments around by 16 around the tube each.
void RingsGeometry(std::vector<float>& positions, std::vector<uint32_t>& indices)
{
    const double major = 0.4;
    const double tube = 0.04;
    for (int axis = 0; axis < 3; ++axis) {
        // Each torus appends 28 * 16 = 448 vertices to the same arrays, so its indices start at 0,
        // 448 or 896.
        const uint32_t base = static_cast<uint32_t>(positions.size() / 3);
        for (int i = 0; i < 28; ++i) {
            const double u = i * 2 * kPi / 28;
            for (int j = 0; j < 16; ++j) {
                const double v = j * 2 * kPi / 16;
                // A torus around z, then its axes turned to the ring's axis.
                const double x = (major + tube * std::cos(v)) * std::cos(u);
                const double y = (major + tube * std::cos(v)) * std::sin(u);
                const double z = tube * std::sin(v);
                // The torus' own axis, z, goes to the ring's axis. For axis 0 the point (x, y, z)
                // becomes (z, x, y), for axis 1 (x, z, y), and for axis 2 it stays as it is.
                const double p[3] = {axis == 0 ? z : x, axis == 1 ? z : (axis == 0 ? x : y), axis == 2 ? z : y};
                for (double c : p)
                    positions.push_back(static_cast<float>(c));
            }
        }
        // Both indices wrap, which closes the ring at i = 28 and the tube at j = 16.
        auto at = [base](int i, int j) { return base + static_cast<uint32_t>((i % 28) * 16 + (j % 16)); };
        for (int i = 0; i < 28; ++i) {
            for (int j = 0; j < 16; ++j) {
                indices.insert(indices.end(), {at(i, j), at(i + 1, j), at(i, j + 1)});
                indices.insert(indices.end(), {at(i, j + 1), at(i + 1, j), at(i + 1, j + 1)});
            }
        }
    }
}

} // namespace

GrafoRenderer::GrafoRenderer(Grafo::Devices::AVirtualDevice* theDevice, bool isPremultiplied)
    : device(theDevice)
    , premultiplied(isPremultiplied)
{
    // Direct3D 9 puts pixel centres on whole coordinates, where other devices put them half a
    // pixel further. BeginRender adds this shift to overlay passes so that icon texels fall
    // exactly on pixels.
    if (device && device->CreationParameters().Api() == Grafo::Objects::Intern(L"VirtualDeviceDx9")) {
        halfPixelX = 0.5f;
        halfPixelY = 0.5f;
    }
}

// The made states are released here and not in Destroy, so they survive a Destroy and Create pair.
GrafoRenderer::~GrafoRenderer()
{
    if (drawContext)
        drawContext->Release();
    passLock.reset();
    FreeGeometry();
    ReleaseResourceTextures();
    ReleaseDynamicTextures();
    for (auto& [name, state] : madeStates)
        state->Release();
}

// The whole part of the base-2 logarithm: 1 gives 0, 63 gives 5 and 64 gives 6. Sizes below 2,
// zero and negative ones included, give 0.
int GrafoRenderer::SizeToLOD(int size)
{
    int level = 0;
    while (size >= 2) {
        size /= 2;
        ++level;
    }
    return level;
}

bool GrafoRenderer::Create()
{
    return InitGeometry();
}

// Afterwards Create rebuilds the meshes, but resource textures have to be registered again with
// LoadTexture. Dynamic icons lose their textures and no longer draw.
bool GrafoRenderer::Destroy()
{
    FreeGeometry();
    ReleaseResourceTextures();
    ReleaseDynamicTextures();
    return device != nullptr;
}

// user must be a pointer that was a GrafoRenderer* when it became void*, since the cast back
// cannot check it. Notices about another device are ignored.
void GrafoRenderer::DeviceLostCallback(void* user, Grafo::Devices::AVirtualDevice* lost)
{
    auto* renderer = static_cast<GrafoRenderer*>(user);
    if (renderer && renderer->device == lost)
        renderer->OnDeviceLost();
}

void GrafoRenderer::DeviceRestoredCallback(void* user, Grafo::Devices::AVirtualDevice* restored)
{
    auto* renderer = static_cast<GrafoRenderer*>(user);
    if (renderer && renderer->device == restored)
        renderer->OnDeviceRestored();
}

bool GrafoRenderer::InitGeometry()
{
    if (!device)
        return false;
    // Drops meshes from an earlier call first, so that calling this again does not leak them.
    FreeGeometry();
    std::vector<float> positions;
    std::vector<uint32_t> indices;
    SphereGeometry(positions, indices);
    AutoPtr<SimpleMesh> sphere = MakeMesh(Grafo::Devices::PRIMITIVE_TRIANGLELIST, positions, nullptr, indices);
    positions.clear();
    indices.clear();
    RingsGeometry(positions, indices);
    AutoPtr<SimpleMesh> rings = MakeMesh(Grafo::Devices::PRIMITIVE_TRIANGLELIST, positions, nullptr, indices);
    // The members are plain pointers, and the local AutoPtrs give up their references on return.
    // The AddRef calls below keep the meshes alive until FreeGeometry.
    sphereMesh = sphere.get();
    ringsMesh = rings.get();
    if (sphereMesh)
        sphereMesh->AddRef();
    if (ringsMesh)
        ringsMesh->AddRef();
    return sphereMesh && ringsMesh;
}

void GrafoRenderer::FreeGeometry()
{
    for (SimpleMesh** mesh : {&sphereMesh, &ringsMesh}) {
        if (*mesh)
            (*mesh)->Release();
        *mesh = nullptr;
    }
}

// Null entries are textures that are still waiting or that failed to load. Clearing both
// containers also forgets the failures, so a later LoadTexture tries them again.
void GrafoRenderer::ReleaseResourceTextures()
{
    for (auto& [id, texture] : resourceTextures) {
        if (texture)
            texture->Release();
    }
    resourceTextures.clear();
    texturesToAcquire.clear();
}

void GrafoRenderer::ReleaseDynamicTextures()
{
    for (auto& [id, texture] : dynamicTextures) {
        if (texture)
            texture->Release();
    }
    dynamicTextures.clear();
}

// An id is in one of four conditions: not in the map; in the map as null and in texturesToAcquire,
// which means waiting; null and not in that set, which means failed; or holding a texture. True
// for a waiting id does not yet promise that its images can be decoded.
bool GrafoRenderer::LoadTexture(TextureID id)
{
    if (id == kTextureNone)
        return false;
    auto it = resourceTextures.find(id);
    if (it != resourceTextures.end())
        return it->second != nullptr || texturesToAcquire.count(id) > 0; // a failed load is not retried
    // Its images are decoded when it is first drawn: a view that never
    // draws its widgets (a run of scripts) decodes none of them.
    resourceTextures[id] = nullptr;
    texturesToAcquire.insert(id);
    return true;
}

// Forgets the id altogether, waiting or failed, so the next LoadTexture starts afresh.
void GrafoRenderer::ReleaseTexture(TextureID id)
{
    texturesToAcquire.erase(id);
    auto it = resourceTextures.find(id);
    if (it == resourceTextures.end())
        return;
    if (it->second)
        it->second->Release();
    resourceTextures.erase(it);
}

// Const for its callers, yet the first lookup of a waiting id decodes it and fills the map. The
// result is borrowed from the map and stays valid until the texture is released; it is null for an
// id that was not registered or failed.
TextureInstance* GrafoRenderer::LookupResourceTexture(TextureID id) const
{
    if (id == kTextureNone)
        return nullptr;
    auto it = resourceTextures.find(id);
    if (it == resourceTextures.end())
        return nullptr;
    // erase returns 1 only while the id is waiting, so each registration leads to one attempt, and
    // a failure leaves null in the map.
    if (texturesToAcquire.erase(id) > 0) {
        // The caller's reference becomes the map's.
        it->second = const_cast<GrafoRenderer*>(this)->AcquireTexture(id);
    }
    return it->second;
}

TextureInstance* GrafoRenderer::LookupDynamicTexture(int id) const
{
    auto it = dynamicTextures.find(id);
    return it == dynamicTextures.end() ? nullptr : it->second;
}

// The map takes its own reference to the texture, so the caller may drop theirs. The icon knows
// the texture only by number, and the caller must end it with DestroyIcon.
DynamicIcon2D* GrafoRenderer::CreateDynamicIcon(TextureInstance* texture, bool flipped)
{
    if (!texture || !texture->TheTexture())
        return nullptr;
    auto* icon = new DynamicIcon2D(nextDynamicId++);
    texture->AddRef();
    dynamicTextures[icon->textureHandle] = texture;
    icon->SetSize(texture->TheTexture()->Width(), texture->TheTexture()->Height());
    icon->flipped = flipped;
    return icon;
}

// Releases the texture, deletes the icon and sets the caller's pointer to null. An icon whose
// number is not in the map, as after Destroy, is left untouched and false is returned.
bool GrafoRenderer::DestroyIcon(DynamicIcon2D*& icon)
{
    if (!icon)
        return false;
    auto it = dynamicTextures.find(icon->textureHandle);
    if (it == dynamicTextures.end())
        return false;
    if (it->second)
        it->second->Release();
    dynamicTextures.erase(it);
    delete icon;
    icon = nullptr;
    return true;
}

// Scene passes and ProjectToScreen need this camera and return false while it is null.
void GrafoRenderer::SetSceneCamera(Grafo::Devices::IRenderCamera* camera)
{
    sceneCamera = camera;
}

Grafo::Devices::IRenderCamera* GrafoRenderer::GetSceneCamera() const
{
    return sceneCamera;
}

// Each name is resolved once and then served from madeStates, which holds one reference until the
// destructor. The result is borrowed. A name that cannot be resolved is not remembered and is
// looked up again next time.
ARenderState* GrafoRenderer::StateNamed(const wchar_t* name)
{
    if (!name || !device)
        return nullptr;
    auto made = madeStates.find(name);
    if (made != madeStates.end())
        return made->second;
    // The device's own state of the name when it has one (kept alive by the
    // device), else one of ours.
    AutoPtr<ARenderState> own = device->AcquireRenderState(Grafo::Objects::Intern(name));
    ARenderState* state = own.get();
    if (!state)
        state = MakeState(device, name);
    if (!state)
        return nullptr;
    state->AddRef();
    madeStates[name] = state;
    return state;
}

// Opens a pass. Call EndRender only after this returned true; on false nothing stays locked or
// pushed. Passes do not nest.
bool GrafoRenderer::BeginRender(const Box2& viewport, const CameraParameters& camera, RenderMode mode)
{
    if (rendering || !device)
        return false;
    if (mode == Scene && !sceneCamera)
        return false;
    // Half extents below 1 mean less than two pixels across. Refusing them also keeps the
    // divisions by the box's width and height below away from zero.
    if (viewport.halfExtent.x < 1.0 || viewport.halfExtent.y < 1.0)
        return false;
    passLock = std::make_unique<Grafo::Devices::ContextLock>();
    Grafo::Devices::ATarget* target = device->RenderTarget(0);
    if (!target) {
        passLock.reset();
        return false;
    }
    rendering = true;
    device->PushRasterizerState();
    device->PushDepthStencilState();
    device->PushBlendState();
    // Other code may have changed the device since the last pass, so the remembered names are
    // dropped and the first draw sets its states anew.
    lastRasterizer = lastDepthStencil = lastBlend = nullptr;

    // The viewport box has y up; the target's pixels run down. A box that
    // sticks out of the target is moved in, without changing its size, and
    // the picture is moved back by the same amount (dx, dy).
    const int width = static_cast<int>(target->Width());
    const int height = static_cast<int>(target->Height());
    const Vector2 lo = viewport.GetMin();
    const Vector2 hi = viewport.GetMax();
    double left = lo.x;
    double right = hi.x;
    double top = height - hi.y;
    double bottom = height - lo.y;
    double dx = 0.0;
    double dy = 0.0;
    // A box from -20 to 180 gives dx = 20 and becomes 0 to 200.
    if (left < 0) {
        dx = -left;
        right += dx;
        left = 0;
    }
    if (top < 0) {
        dy = -top;
        bottom += dy;
        top = 0;
    }
    // On a target 800 wide, a box from 700 to 900 gives dx = -100 and becomes 600 to 800.
    if (right > width) {
        dx += width - right;
        left += width - right;
        right = width;
    }
    if (bottom > height) {
        dy += height - bottom;
        top += height - bottom;
        bottom = height;
    }

    // The member is a plain pointer; this reference is given back by EndRender, or by the
    // destructor.
    drawContext = new ADrawContext(device);
    drawContext->AddRef();

    CameraParameters passCamera = camera;
    if (mode == Scene) {
        sceneCamera->ApplyToDrawContext(*drawContext);
    } else {
        if (mode == Overlay) {
            // One unit becomes one pixel, with the origin in the viewport's lower left corner. In
            // a box of 200 by 100 the camera stands over (100, 50), so (0, 0) falls on the lower
            // left and (200, 100) on the upper right.
            const double w = 2.0 * viewport.halfExtent.x;
            const double h = 2.0 * viewport.halfExtent.y;
            passCamera.projection = kOrthographic;
            passCamera.orthoWidth = w;
            passCamera.orthoHeight = h;
            passCamera.target = Vector3(w / 2, h / 2, 0);
            passCamera.eye = Vector3(w / 2, h / 2, 0.1);
            passCamera.up = Vector3(0, 1, 0);
            dx += halfPixelX;
            dy += halfPixelY;
        } else if (mode == Widget) {
            passCamera.projection = kPerspective;
            // Depth left by the scene would hide parts of the widget, so it is reset to the
            // farthest value. Colours stay, because only the depth flag is passed.
            device->Clear(Grafo::Devices::CLEAR_DEPTH, Grafo::vec4<float>(0, 0, 0, 0), 1.0f, 0);
        }
        // A clip-space axis is 2 long, so a shift of 10 pixels in a viewport 200 wide is 0.1.
        SetMatrices(passCamera, static_cast<float>(2.0 * dx / (right - left)),
                    static_cast<float>(2.0 * dy / (bottom - top)));
    }
    // Front-face tests measure from the caller's eye, also in an overlay pass, whose matrices use
    // another one.
    eye = camera.eye;

    // Has to be read before the pass sets its own viewport; EndRender puts it back.
    device->GetViewport(savedViewport[0], savedViewport[1], savedViewport[2], savedViewport[3]);
    device->SetViewport(static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
                        static_cast<int>(bottom - top));
    return true;
}

bool GrafoRenderer::SetMatrices(const CameraParameters& camera, float offsetX, float offsetY)
{
    if (!drawContext)
        return false;
    const Vector3 direction = camera.target - camera.eye;
    vec3<float> up = ToFloats(camera.up);
    if (up.x == 0 && up.y == 0 && up.z == 0)
        up = vec3<float>(0, static_cast<float>(direction.z), static_cast<float>(-direction.y));
    mat4<float> view;
    ADevMatrix::ComputeViewMatrix(ToFloats(camera.eye), ToFloats(direction), up, view);
    ADevMatrix projection;
    if (camera.projection == kOrthographic) {
        projection = ADevMatrix::ComputeOrthoProjection(static_cast<float>(camera.orthoWidth),
                                                        static_cast<float>(camera.orthoHeight), -1.0f, 1.0f, false);
    } else {
        // The camera's angles are half angles in degrees measured from the view axis. 22.5 up and
        // down makes a full vertical angle of 45 degrees, about 0.785 radians.
        const double vertical = std::max(camera.bottomAngle, camera.topAngle);
        const double horizontal = std::max(camera.leftAngle, camera.rightAngle);
        // The clip planes follow the distance from eye to target: at a distance of 10 they lie at
        // 0.01 and 15, so what lies more than half that distance behind the target is cut off.
        const double d = direction.Length();
        projection = ADevMatrix::ComputeFOVProjection(
            static_cast<float>(2.0 * vertical * kPi / 180.0), static_cast<float>(horizontal / vertical),
            static_cast<float>(0.001 * d), static_cast<float>(1.5 * d), false);
    }
    // The layer's left-handed view puts world +x on the left of the screen;
    // the mirror of x brings it back to the right.
    ADevMatrix mirror;
    mirror(0, 0) = -1.0f;
    // Multiply applies its left factor first: projection, then shift, then mirror. As the mirror
    // comes last, a positive offsetX moves the picture left while a positive offsetY moves it up,
    // which undoes a box moved right or down.
    projection =
        ADevMatrix::Multiply(ADevMatrix::Multiply(projection, ADevMatrix::Translation(offsetX, offsetY, 0)), mirror);
    drawContext->SetViewProjection(view, projection);
    return true;
}

// Undoes BeginRender. The context lock goes last, so the viewport and state calls are still made
// under it.
bool GrafoRenderer::EndRender()
{
    if (!rendering || !device)
        return false;
    if (drawContext)
        drawContext->Release();
    drawContext = nullptr;
    device->SetViewport(savedViewport[0], savedViewport[1], savedViewport[2], savedViewport[3]);
    device->PopRasterizerState();
    device->PopDepthStencilState();
    device->PopBlendState();
    lastRasterizer = lastDepthStencil = lastBlend = nullptr;
    rendering = false;
    passLock.reset();
    return true;
}

// Returns whether a state was changed, not whether the call succeeded: a second icon drawn with
// the same states gives false.
bool GrafoRenderer::SetRenderStates(DrawMode mode, const OverlaySolidEffect* effect)
{
    if (!device)
        return false;
    const StateNames names = StatesOf(mode);
    const wchar_t* blend = L"BlendOff";
    // An opaque effect, or none at all, draws with blending off. Transparent ones take a blend by
    // whether a premultiplied texture is involved.
    if (effect && drawContext && effect->IsTransparent(*drawContext))
        blend = effect->HasTexture() && premultiplied ? L"BlendOver" : L"BlendMultOver";
    bool changed = false;
    // Setting a state again is skipped when its name is the last one set. The name is remembered
    // only after the state was really set, so one that could not be found is tried again at the
    // next draw.
    auto apply = [&](const wchar_t* name, const wchar_t*& last, auto set) {
        if (!name || (last && std::wcscmp(last, name) == 0))
            return;
        ARenderState* state = StateNamed(name);
        if (!state)
            return;
        set(state);
        last = name;
        changed = true;
    };
    // The cast relies on the table's columns: a name in the rasterizer column must stand for a
    // rasterizer state, and likewise for the other two kinds.
    apply(names.rasterizer, lastRasterizer,
          [&](ARenderState* s) { device->SetRasterizerState(static_cast<Grafo::Devices::ARasterizerState*>(s)); });
    apply(names.depthStencil, lastDepthStencil,
          [&](ARenderState* s) { device->SetDepthStencilState(static_cast<Grafo::Devices::ADepthStencilState*>(s)); });
    apply(blend, lastBlend,
          [&](ARenderState* s) { device->SetBlendState(static_cast<Grafo::Devices::ABlendState*>(s)); });
    return changed;
}

// A texture passed in takes precedence over the material's own, whose lookup may decode it on the
// spot. Without either the effect is made untextured.
std::unique_ptr<OverlaySolidEffect> GrafoRenderer::GetEffectFromMaterial(const MaterialParams* material,
                                                                         TextureInstance* texture)
{
    if (!device || !material)
        return nullptr;
    if (!texture)
        texture = LookupResourceTexture(material->texture);
    std::unique_ptr<OverlaySolidEffect> effect = OverlaySolidEffect::Create(device, texture != nullptr);
    if (!effect)
        return nullptr;
    float red = material->red;
    float green = material->green;
    float blue = material->blue;
    if (texture) {
        effect->Texture(texture);
        effect->TextureAlphaFlag(true);
        // Premultiplied texels already carry their alpha, so the tint must carry the opacity too:
        // red 0.8 at opacity 0.5 is passed as 0.4. Untextured colours are passed unscaled.
        if (premultiplied) {
            red *= material->opacity;
            green *= material->opacity;
            blue *= material->opacity;
        }
    }
    effect->Color(red, green, blue);
    effect->Opacity(material->opacity);
    return effect;
}

// True when a, b, c run clockwise as seen from the pass's eye. With the eye at (0, 0, 1), the
// points (0, 0, 0), (0, 1, 0), (1, 1, 0) give a cross product of (0, 0, 1) and a dot product of
// -1, so they face front. A triangle seen edge-on or without area gives 0 and does not.
bool GrafoRenderer::IsFrontFacingTriangle(const Vector3& a, const Vector3& b, const Vector3& c) const
{
    return Vector3::Dot(a - eye, Vector3::Cross(c - b, b - a)) < 0.0;
}

bool GrafoRenderer::IsFrontFacingTriangle(float ax, float ay, float az, float bx, float by, float bz, float cx,
                                          float cy, float cz) const
{
    return IsFrontFacingTriangle(Vector3(ax, ay, az), Vector3(bx, by, bz), Vector3(cx, cy, cz));
}

bool GrafoRenderer::IsFrontFacingTriangle(const float* a, const float* b, const float* c) const
{
    return IsFrontFacingTriangle(Vector3::FromFloats(a), Vector3::FromFloats(b), Vector3::FromFloats(c));
}

bool GrafoRenderer::RenderGeometry(unsigned vertexCount, const float* positions, const float* texCoords,
                                   const MaterialParams* material)
{
    return RenderGeometry(vertexCount, positions, texCoords, material, nullptr);
}

// Takes either 2 vertices, drawn as one line, or a multiple of 4, drawn as quads whose corners
// follow one another around the edge. positions holds three floats a vertex and texCoords two.
// True means that the input was accepted; outlines that all face away draw nothing and still
// return true.
bool GrafoRenderer::RenderGeometry(unsigned vertexCount, const float* positions, const float* texCoords,
                                   const MaterialParams* material, TextureInstance* texture)
{
    if (!device || !rendering || vertexCount == 0 || !positions || !material)
        return false;
    if (vertexCount != 2 && vertexCount % 4 != 0)
        return false;
    std::unique_ptr<OverlaySolidEffect> effect = GetEffectFromMaterial(material, texture);
    if (!effect)
        return false;
    SetRenderStates(material->drawMode, effect.get());

    const std::vector<float> xyz(positions, positions + 3 * vertexCount);

    // A multi-size texture shows the size that matches the icon on screen.
    if (texCoords) {
        int level = 15;
        if (vertexCount == 4 && material->drawMode == Icon) {
            // Pixels along an edge divided by the share of the texture it spans, which is the size
            // at which the whole texture would appear. z is ignored, so x and y have to be pixels,
            // as in an overlay pass.
            auto along = [&](int i, int j) {
                const double p = std::hypot(xyz[3 * i] - xyz[3 * j], xyz[3 * i + 1] - xyz[3 * j + 1]);
                const double t =
                    std::hypot(texCoords[2 * i] - texCoords[2 * j], texCoords[2 * i + 1] - texCoords[2 * j + 1]);
                return std::ceil(p / t);
            };
            // Rounds up to a power of two: 32 pixels give SizeToLOD(63) = 5, the 32-pixel level,
            // and 33 give SizeToLOD(65) = 6, the 64-pixel level. Sizes outside 1 to 32767 keep
            // level 15.
            const double s = std::min(along(0, 1), along(0, 2));
            if (s >= 1.0 && s <= 32767.0)
                level = SizeToLOD(static_cast<int>(2 * s - 1));
        }
        lastTextureLevel = level;
        TextureInstance* used = texture ? texture : LookupResourceTexture(material->texture);
        // The level is chosen anew for each draw, because icons of different sizes may share one
        // texture. Textures without the LODTexture interface are used as they are.
        if (used) {
            if (auto* lod = Grafo::Objects::QueryInterface<Grafo::Devices::LODTexture>(
                    used->TheTexture(), Grafo::Objects::Intern(L"LODTexture")))
                lod->Select(level);
        }
    }

    int primitive = Grafo::Devices::PRIMITIVE_TRIANGLELIST;
    std::vector<uint32_t> indices;
    if (vertexCount == 2) {
        primitive = Grafo::Devices::PRIMITIVE_LINELIST;
        indices = {0, 1};
    } else if (material->drawMode == Outline || material->drawMode == OutlineOnTop) {
        primitive = Grafo::Devices::PRIMITIVE_LINELIST;
        // The rasterizer culls triangles, not lines, so quads that face away are dropped here.
        // Three corners are enough for the test as long as the quad is flat. Each one kept adds
        // its four edges, the last leading back to k.
        for (uint32_t k = 0; k + 3 < vertexCount; k += 4) {
            if (!IsFrontFacingTriangle(&xyz[3 * k], &xyz[3 * (k + 1)], &xyz[3 * (k + 2)]))
                continue;
            indices.insert(indices.end(), {k, k + 1, k + 1, k + 2, k + 2, k + 3, k + 3, k});
        }
    } else {
        // Quad 0 to 3 is split along the diagonal from 1 to 3 into 0, 1, 3 and 3, 1, 2; both
        // halves keep the quad's winding.
        for (uint32_t k = 0; k + 3 < vertexCount; k += 4)
            indices.insert(indices.end(), {k, k + 1, k + 3, k + 3, k + 1, k + 2});
    }
    if (!indices.empty()) {
        AutoPtr<SimpleMesh> mesh = MakeMesh(primitive, xyz, texCoords, indices);
        if (mesh) {
            Grafo::Devices::RenderItem::DrawWith(*drawContext, effect->Instance(), mesh.get());
            ++drawCount;
        }
    }
    return true;
}

bool GrafoRenderer::RenderIcon2D(Icon2D* icon, TextureInstance* texture, bool flipped)
{
    if (!icon || !texture)
        return false;
    MaterialParams material;
    material.texture = kTextureNone;
    material.drawMode = Icon;
    // Whole pixels: the lower corner moved down to a pixel boundary.
    const Box2 box = icon->GetDrawBox();
    const Vector2 lo = box.GetMin();
    const Vector2 hi = box.GetMax();
    const float positions[12] = {
        static_cast<float>(lo.x), static_cast<float>(lo.y), 0, static_cast<float>(lo.x), static_cast<float>(hi.y), 0,
        static_cast<float>(hi.x), static_cast<float>(hi.y), 0, static_cast<float>(hi.x), static_cast<float>(lo.y), 0,
    };
    // The corners run lower left, upper left, upper right, lower right. Texture rows count
    // downwards, so v = 1 belongs to the lower corners; the flipped set puts the first row at the
    // bottom.
    const float normal[8] = {0, 1, 0, 0, 1, 0, 1, 1};
    const float upsideDown[8] = {0, 0, 0, 1, 1, 1, 1, 0};
    const double opacity = icon->GetOpacity();
    // The icon's opacity decides how many times the same quad is laid over itself and with which
    // alpha each time. The result is that of the last pass, and false if there was none.
    const int passes = Icon2D::DrawPassCount(opacity);
    bool result = false;
    for (int pass = 0; pass < passes; ++pass) {
        material.opacity = static_cast<float>(Icon2D::DrawPassAlpha(opacity, pass));
        result = RenderGeometry(4, positions, flipped ? upsideDown : normal, &material, texture);
    }
    return result;
}

// The first draw of an icon is what decodes its texture. If that fails, the icon is skipped and
// false returned.
bool GrafoRenderer::Render(ResourceIcon2D* icon)
{
    if (!icon)
        return false;
    return RenderIcon2D(icon, LookupResourceTexture(icon->GetTextureId()), false);
}

bool GrafoRenderer::Render(DynamicIcon2D* icon)
{
    if (!icon)
        return false;
    return RenderIcon2D(icon, LookupDynamicTexture(icon->textureHandle), icon->flipped);
}

bool GrafoRenderer::Render(ResourceIcon3D* icon)
{
    if (!icon || !rendering || !drawContext)
        return false;
    SimpleMesh* mesh = icon->GetMeshType() == ResourceIcon3D::MeshSphere
                           ? sphereMesh
                           : (icon->GetMeshType() == ResourceIcon3D::MeshRings ? ringsMesh : nullptr);
    if (!mesh)
        return false;
    // The draw context serves the whole pass, so the world matrix is put back on both ways out
    // below.
    const mat4<float> kept = drawContext->World();
    const float s = static_cast<float>(icon->GetScale());
    const Vector3& p = icon->GetPosition();
    // Scales first and then moves, so the position is not scaled: scale 2 makes a sphere of radius
    // 0.8 at the icon's place. z changes sign on the way into the layer's coordinates, as in
    // ProjectToScreen.
    const ADevMatrix local = ADevMatrix::Multiply(
        ADevMatrix::Scaling(s, s, s),
        ADevMatrix::Translation(static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(-p.z)));
    drawContext->SetWorld(ADevMatrix::Multiply(kept, local));
    MaterialParams material = icon->GetMaterial();
    // The sphere and ring meshes have no texture coordinates, so a texture named by the material
    // is dropped.
    material.texture = kTextureNone;
    std::unique_ptr<OverlaySolidEffect> effect = GetEffectFromMaterial(&material, nullptr);
    if (!effect) {
        drawContext->SetWorld(kept);
        return false;
    }
    SetRenderStates(material.drawMode, effect.get());
    Grafo::Devices::RenderItem::DrawWith(*drawContext, effect->Instance(), mesh);
    ++drawCount;
    drawContext->SetWorld(kept);
    return true;
}

// Works outside a pass as well, as it uses the scene camera and whatever viewport the device has
// at the time. screen is written only when the result is true.
bool GrafoRenderer::ProjectToScreen(Vector3 point, Vector2& screen)
{
    if (!device || !sceneCamera)
        return false;
    const ADevMatrix viewProjection = ADevMatrix::Multiply(sceneCamera->ViewMatrix(), sceneCamera->ProjectionMatrix());
    const Grafo::vec4<float> clip =
        ADevMatrix::Transform(Grafo::vec4<float>(static_cast<float>(point.x), static_cast<float>(point.y),
                                                 static_cast<float>(-point.z), 1.0f),
                              viewProjection);
    if (clip.w == 0.0f)
        return false;
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    device->GetViewport(x, y, w, h);
    // Clip coordinates from -1 to 1 are spread over the viewport, with y turned to run down. In a
    // viewport of 800 by 600 at the origin, (0, 0) lands on (400, 300) and (-1, 1) on (0, 0).
    screen.x = x + (clip.x / clip.w + 1.0) * 0.5 * w;
    screen.y = y + (1.0 - clip.y / clip.w) * 0.5 * h;
    return true;
}

// Turns the edges of each front-facing quad into flat ribbons that face the camera, for lines of a
// chosen width. Four input vertices give up to 16, so outPositions needs room for 12 floats and
// outTexCoords for 8 per input vertex, and neither may overlap the input. Returns the number of
// vertices written, again in groups of four that RenderGeometry accepts; outside a pass it is 0.
unsigned GrafoRenderer::CalculateLineQuads(unsigned vertexCount, const float* positions, const float* texCoords,
                                           float width, float* outPositions, float* outTexCoords) const
{
    if (!drawContext || !positions || !outPositions)
        return 0;
    mat4<float> inverse;
    if (!ADevMatrix::Invert(drawContext->View(), inverse))
        return 0;
    // The first two rows of the inverse view matrix are the camera's x and y axes in world space.
    const Vector3 xAxis(inverse(0, 0), inverse(0, 1), inverse(0, 2));
    const Vector3 yAxis(inverse(1, 0), inverse(1, 1), inverse(1, 2));
    int vx = 0;
    int vy = 0;
    int vw = 0;
    int vh = 0;
    device->GetViewport(vx, vy, vw, vh);
    // Half the ribbon's width in world units: a viewport 1000 wide and width 2 give 0.018, so the
    // ribbon is 0.036 across.
    const double m = vw * 0.000009 * width;
    unsigned written = 0;
    for (unsigned k = 0; k + 3 < vertexCount; k += 4) {
        if (!IsFrontFacingTriangle(positions + 3 * k, positions + 3 * (k + 1), positions + 3 * (k + 2)))
            continue;
        for (unsigned e = 0; e < 4; ++e) {
            const unsigned ia = k + e;
            const unsigned ib = k + (e + 1) % 4;
            const Vector3 a = Vector3::FromFloats(positions + 3 * ia);
            const Vector3 b = Vector3::FromFloats(positions + 3 * ib);
            const vec3<float> d = ADevMatrix::TransformNormal(ToFloats(b - a), drawContext->View());
            // For an edge (x, y) in view space of length L this makes the offset (-y, x) / L in
            // the camera's axes, at right angles to the edge. Going through the angle avoids a
            // division by zero when both ends coincide.
            const double theta = std::atan2(-d.x, -d.y);
            const Vector3 o = (xAxis * std::cos(theta) - yAxis * std::sin(theta)) * m;
            const Vector3 ribbon[4] = {a + o, a - o, b - o, b + o};
            for (int v = 0; v < 4; ++v) {
                outPositions[3 * (written + v)] = static_cast<float>(ribbon[v].x);
                outPositions[3 * (written + v) + 1] = static_cast<float>(ribbon[v].y);
                outPositions[3 * (written + v) + 2] = static_cast<float>(ribbon[v].z);
                if (texCoords && outTexCoords) {
                    // The first two ribbon corners lie at the edge's start and the other two at
                    // its end, and each pair takes the texture coordinates of its end.
                    const unsigned from = v < 2 ? ia : ib;
                    outTexCoords[2 * (written + v)] = texCoords[2 * from];
                    outTexCoords[2 * (written + v) + 1] = texCoords[2 * from + 1];
                }
            }
            written += 4;
        }
    }
    return written;
}

} // namespace Navora
