#pragma once

#include "AObject.h"
#include "Vectors.h"
#include "grafo_export.h"

namespace Grafo::Devices {

// Light types by the graphics system's numbers.
enum ELightType : int { LIGHT_POINT = 1, LIGHT_SPOT = 2, LIGHT_DIRECTIONAL = 3 };

// What a light is: its type, colours, position and direction (the way the
// light travels, world space), and the range and cone of point and spot
// lights. Degenerate properties (a directional or spot light without a
// direction, an unknown type) light nothing and are not counted.
class GRAFO_EXPORT BasicLightProperties : public Objects::AObject {
public:
    BasicLightProperties() = default;
    explicit BasicLightProperties(int type) : m_type(type) {}

    int Type() const { return m_type; }
    void Type(int type) { m_type = type; }
    const vec3<float>& Position() const { return m_position; }
    void Position(const vec3<float>& p) { m_position = p; }
    const vec3<float>& Direction() const { return m_direction; }
    void Direction(const vec3<float>& d) { m_direction = d; }
    const vec3<float>& Diffuse() const { return m_diffuse; }
    void Diffuse(const vec3<float>& c) { m_diffuse = c; }
    const vec3<float>& Ambient() const { return m_ambient; }
    void Ambient(const vec3<float>& c) { m_ambient = c; }
    const vec3<float>& Specular() const { return m_specular; }
    void Specular(const vec3<float>& c) { m_specular = c; }
    float Range() const { return m_range; }
    void Range(float r) { m_range = r; }

    bool IsDegenerate() const;

    const Objects::Name* ClassName() const override;
    Objects::AObject* GetInterface(const Objects::Name* name) override;
    Objects::AObject* Clone() const override { return new BasicLightProperties(*this); }

private:
    int m_type = LIGHT_DIRECTIONAL;
    vec3<float> m_position;
    vec3<float> m_direction{0, 0, 1};
    vec3<float> m_diffuse{1, 1, 1};
    vec3<float> m_ambient{0, 0, 0};
    vec3<float> m_specular{0, 0, 0};
    float m_range = 1e30f;
};

} // namespace Grafo::Devices
