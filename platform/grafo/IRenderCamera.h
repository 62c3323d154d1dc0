#pragma once

#include "ADevMatrix.h"
#include "AObject.h"
#include "AutoPtr.h"
#include "SharedMatrix.h"
#include "Vectors.h"
#include "grafo_export.h"

namespace Grafo::Devices {

class ADrawContext;

// A camera: a view and a projection matrix (shared, so several users can
// follow one matrix), and what follows from them.
class GRAFO_EXPORT IRenderCamera : public Objects::AObject {
public:
    virtual Objects::AutoPtr<Objects::SharedMatrix> View() const = 0;
    virtual void SetView(const Objects::AutoPtr<Objects::SharedMatrix>& view) = 0;
    virtual Objects::AutoPtr<Objects::SharedMatrix> Projection() const = 0;
    virtual void SetProjection(const Objects::AutoPtr<Objects::SharedMatrix>& projection) = 0;

    // The matrices (identity when absent).
    virtual Objects::ADevMatrix ViewMatrix() const = 0;
    virtual Objects::ADevMatrix ProjectionMatrix() const = 0;

    // From the view matrix: the eye, the unit viewing direction and up.
    virtual vec3<float> Eye() const = 0;
    virtual vec3<float> ViewDirection() const = 0;
    virtual vec3<float> Up() const = 0;
    // From a perspective projection: (vertical, horizontal) field of view in
    // radians; (0, 0) for an orthographic one.
    virtual vec2<float> FieldOfView() const = 0;
    // Width / height of the view.
    virtual float Aspect() const = 0;
    virtual float Near() const = 0;
    virtual float Far() const = 0;
    virtual bool IsOrthographic() const = 0;

    // Gives the draw context this camera's view and projection.
    virtual void ApplyToDrawContext(ADrawContext& context) const = 0;

    const Objects::Name* ClassName() const override;
    Objects::AObject* GetInterface(const Objects::Name* name) override;
};

} // namespace Grafo::Devices
