#pragma once

#include <vector>

#include "ADevMatrix.h"
#include "AObject.h"
#include "AVirtualDevice.h"
#include "AutoPtr.h"
#include "GraphicScheme.h"
#include "Vectors.h"
#include "XPlaneSet.h"
#include "grafo_export.h"

namespace Grafo::Devices {

// The state one drawing pass works with: the device, the camera's matrices
// and what is derived from them, the world matrix of the item being drawn,
// and the switches that effects read (alpha test, override instance, extra
// colour, clip planes, ...). A plain object of the drawing thread.
class GRAFO_EXPORT ADrawContext : public Objects::AObject {
public:
    explicit ADrawContext(AVirtualDevice* device);

    AVirtualDevice* VirtualDevice() const { return m_device.get(); }

    // Sets view and projection and derives the view planes, eye and
    // direction.
    void SetViewProjection(const mat4<float>& view, const mat4<float>& projection);
    const Objects::ADevMatrix& View() const { return m_view; }
    const Objects::ADevMatrix& Projection() const { return m_projection; }
    const Objects::ADevMatrix& ViewProjection() const { return m_viewProjection; }
    const Objects::ADevMatrix& World() const { return m_world; }
    void SetWorld(const mat4<float>& world) { m_world = world; }
    // world x view x projection.
    Objects::ADevMatrix WorldViewProjection() const;

    // Planes of the view frustum in world space (XPlaneSet order: near,
    // left, right, top, bottom, far).
    const XPlaneSet<float>& ViewPlanes() const { return m_planes; }
    const vec3<float>& ViewPosition() const { return m_eye; }
    const vec3<float>& ViewDirection() const { return m_direction; }
    // The four corners of the far plane in world space: top-left,
    // top-right, bottom-left, bottom-right.
    void ViewPlaneFarthestCorners(vec3<float> corners[4]) const;

    // Alpha test of the effects: comparison by Direct3D's numbers (5 greater,
    // 4 less-equal) against a reference in 0 to 1.
    bool AlphaTestEnabled() const { return m_alphaTest; }
    void SetAlphaTestEnabled(bool on) { m_alphaTest = on; }
    int AlphaComparison() const { return m_alphaComparison; }
    void SetAlphaComparison(int comparison) { m_alphaComparison = comparison; }
    float AlphaReference() const { return m_alphaReference; }
    void SetAlphaReference(float reference) { m_alphaReference = reference; }

    // An effect instance drawn in place of every item's own (null: none).
    Objects::AObject* OverrideEffectInstance() const { return m_override.get(); }
    void SetOverrideEffectInstance(Objects::AObject* instance) { m_override = instance; }
    // The instance being drawn; set for the time of a draw only (not held).
    Objects::AObject* ActiveInstance() const { return m_active; }
    void SetActiveInstance(Objects::AObject* instance) { m_active = instance; }

    const vec4<float>& ExtraColor() const { return m_extraColour; }
    void SetExtraColor(const vec4<float>& colour) { m_extraColour = colour; }
    bool LocalViewer() const { return m_localViewer; }
    void SetLocalViewer(bool on) { m_localViewer = on; }
    int DepthPriority() const { return m_depthPriority; }
    void SetDepthPriority(int priority) { m_depthPriority = priority; }
    float UnlitScale() const { return m_unlitScale; }
    void SetUnlitScale(float scale) { m_unlitScale = scale; }
    bool ReceiveShadows() const { return m_receiveShadows; }
    void SetReceiveShadows(bool on) { m_receiveShadows = on; }
    // User clip planes (a, b, c, d) in world space; a point is kept where
    // a x + b y + c z + d >= 0. At most 8.
    const std::vector<vec4<float>>& ClippingPlanes() const { return m_clipPlanes; }
    void SetClippingPlanes(const std::vector<vec4<float>>& planes);

    // The lighting of what is drawn (null: none). Setting it, even to the
    // same scheme, raises SchemeStamp, so programs upload the lights again
    // (a light's properties may have changed since).
    GraphicScheme* GlobalGraphicScheme() const { return m_scheme.get(); }
    void GlobalGraphicScheme(GraphicScheme* scheme);
    void SetGlobalGraphicScheme(GraphicScheme* scheme) { GlobalGraphicScheme(scheme); }
    // The scheme effects light with; the global one.
    GraphicScheme* ActiveGraphicScheme() const { return m_scheme.get(); }

    // Process-unique stamps of the current view and scheme: programs compare
    // them to skip uploads of values that did not change.
    uint64_t ViewStamp() const { return m_viewStamp; }
    uint64_t SchemeStamp() const { return m_schemeStamp; }
    // Whether the view matrix mirrors what it shows (its 3 x 3 part has a
    // negative determinant, as the scene camera of a right-handed scene
    // has): a triangle clockwise in the scene is counter-clockwise on the
    // screen, and the draw calls turn the front face round with it.
    bool MirroredView() const { return m_mirrored; }
    // Drawing in screen space (a full-screen quad) sets it off meanwhile.
    void SetMirroredView(bool mirrored) { m_mirrored = mirrored; }

    // Items drawn through effects since the last reset (statistics of the
    // traversals and tests).
    uint64_t ItemsDrawn() const { return m_itemsDrawn; }
    void CountItemDrawn() { ++m_itemsDrawn; }
    void ResetStatistics() { m_itemsDrawn = 0; }

    const Objects::Name* ClassName() const override;
    Objects::AObject* GetInterface(const Objects::Name* name) override;

private:
    Objects::AutoPtr<AVirtualDevice> m_device;
    Objects::ADevMatrix m_view, m_projection, m_viewProjection, m_world;
    XPlaneSet<float> m_planes;
    vec3<float> m_eye;
    vec3<float> m_direction{0, 0, 1};
    bool m_alphaTest = false;
    int m_alphaComparison = 5;
    float m_alphaReference = 0.5f;
    Objects::AutoPtr<Objects::AObject> m_override;
    Objects::AObject* m_active = nullptr;
    vec4<float> m_extraColour{0, 0, 0, 0};
    bool m_localViewer = false;
    int m_depthPriority = 0;
    float m_unlitScale = 1.0f;
    bool m_receiveShadows = false;
    std::vector<vec4<float>> m_clipPlanes;
    Objects::AutoPtr<GraphicScheme> m_scheme;
    uint64_t m_viewStamp = 0;
    bool m_mirrored = false;
    uint64_t m_schemeStamp = 0;
    uint64_t m_itemsDrawn = 0;
};

} // namespace Grafo::Devices
