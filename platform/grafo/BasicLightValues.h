#pragma once

#include "BasicLightProperties.h"
#include "Vectors.h"

namespace Grafo::Devices {

// The values a light is made from: type, three colour triples (diffuse,
// ambient, specular, in this order) and a direction. A zero direction is
// allowed for lights whose direction is set later (a headlight).
struct BasicLightValues {
    int type = LIGHT_DIRECTIONAL;
    vec3<float> diffuse{1, 1, 1};
    vec3<float> ambient{0, 0, 0};
    vec3<float> specular{0, 0, 0};
    vec3<float> direction{0, 0, 0};

    BasicLightValues() = default;
    BasicLightValues(int type_, const vec3<float>& diffuse_, const vec3<float>& ambient_, const vec3<float>& specular_,
                     const vec3<float>& direction_)
        : type(type_)
        , diffuse(diffuse_)
        , ambient(ambient_)
        , specular(specular_)
        , direction(direction_)
    {
    }
};

} // namespace Grafo::Devices
