#pragma once

#include "IRenderCamera.h"
#include "SBox3.h"
#include "grafo_export.h"

namespace Grafo::Devices {

// The camera of the layer. Matrices follow the layer's conventions: row
// vectors, left-handed, clip depth 0 to 1.
class GRAFO_EXPORT ARenderCamera : public IRenderCamera {
public:
    ARenderCamera() = default;
    ARenderCamera(const Objects::AutoPtr<Objects::SharedMatrix>& view,
                  const Objects::AutoPtr<Objects::SharedMatrix>& projection);

    Objects::AutoPtr<Objects::SharedMatrix> View() const override { return m_view; }
    void SetView(const Objects::AutoPtr<Objects::SharedMatrix>& view) override { m_view = view; }
    Objects::AutoPtr<Objects::SharedMatrix> Projection() const override { return m_projection; }
    void SetProjection(const Objects::AutoPtr<Objects::SharedMatrix>& projection) override
    {
        m_projection = projection;
    }

    Objects::ADevMatrix ViewMatrix() const override;
    Objects::ADevMatrix ProjectionMatrix() const override;
    vec3<float> Eye() const override;
    vec3<float> ViewDirection() const override;
    vec3<float> Up() const override;
    vec2<float> FieldOfView() const override;
    float Aspect() const override;
    float Near() const override;
    float Far() const override;
    bool IsOrthographic() const override;
    void ApplyToDrawContext(ADrawContext& context) const override;

    // Fits the camera to look along a light's direction at a box: an
    // orthographic view that holds the whole box, the box in front of the
    // near plane. False (camera unchanged) for an empty box or a zero
    // direction.
    static bool ComputeLightCamera(ARenderCamera& camera, const vec3<float>& direction, const Objects::SBox3& box);

    const Objects::Name* ClassName() const override;
    Objects::AObject* GetInterface(const Objects::Name* name) override;
    Objects::AObject* Clone() const override;

private:
    Objects::AutoPtr<Objects::SharedMatrix> m_view;
    Objects::AutoPtr<Objects::SharedMatrix> m_projection;
};

} // namespace Grafo::Devices
