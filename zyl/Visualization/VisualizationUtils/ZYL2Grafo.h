#pragma once

#include <memory>

#include "ASamplerState.h"
#include "AutoPtr.h"
#include "BBox.h"
#include "Color4B.h"
#include "EffectDefinition.h"
#include "Mat.h"
#include "SBox3.h"
#include "Vec.h"
#include "Vectors.h"
#include "mat4.h"
#include "pvvisualization_export.h"

namespace Grafo::Devices {
class AVirtualDevice;
class SimpleMesh;
} // namespace Grafo::Devices

namespace zyl {

class HighlightingManager;
class TriangleMesh;

// The one place where the program's double-precision geometry, byte
// colours, effect samplers and triangle meshes cross into the graphics
// layer's single-precision types. Stateless.
class PVVISUALIZATION_EXPORT ZYL2Grafo {
public:
    // Same element order, each rounded to float; no transposition.
    static void DoubleToFloatMatrix4(const Mat<4, double>& in, Grafo::mat4<float>& out);
    static Vec<3, float> ToVec3f(const Grafo::vec3<float>& v) { return Vec<3, float>(v.x, v.y, v.z); }
    static Grafo::vec3<float> ToFloat3(const Vec<3, float>& v) { return Grafo::vec3<float>(v.x, v.y, v.z); }
    static Grafo::vec3<float> Vec3dToFloat3(const Vec<3, double>& v)
    {
        return Grafo::vec3<float>(float(v.x), float(v.y), float(v.z));
    }
    // Invalid boxes (maximum not >= minimum on some axis, NaN included)
    // become the empty box.
    static Grafo::Objects::SBox3 ToSBox3(const BBox<3, float>& box);
    // The region in x and y (checked), zMin and zMax as given.
    static Grafo::Objects::SBox3 Region2BBox(const BBox<2, double>& region, float zMin, float zMax);
    // The empty box becomes the invalid box (+inf minimum, -inf maximum).
    static BBox<3, float> ToBBox3f(const Grafo::Objects::SBox3& box);
    static Grafo::vec3<float> Color4ToFloat3(const Vec<4, unsigned char>& c);
    static Grafo::vec4<float> Color4ToFloat4(const Vec<4, unsigned char>& c);
    // Each component times 255, truncated, clamped to 0..255 so that values
    // outside 0..1 saturate instead of wrapping.
    static Color4B Float4ToColor4B(const Grafo::vec4<float>& c);
    // Address modes 0..4 of the program are 1..5 of the layer; anything else
    // warns and gives wrap.
    static Grafo::Devices::_ETextureAddress ConvertTamToGrafo(EffectDefinition::TextureAddressMode mode);
    static EffectDefinition::TextureAddressMode ConverTamToZyl(Grafo::Devices::_ETextureAddress mode);
    static Grafo::Objects::AutoPtr<Grafo::Devices::ASamplerState>
    CreateSamplerState(const EffectDefinition::TextureSampler& sampler);
    // A triangle-list mesh of the layer; empty for a mesh without vertices.
    // The device may be null (tiles are built on the loader thread). The
    // highlighting manager is not consulted. 16-bit indices up to 32767
    // vertices.
    static Grafo::Objects::AutoPtr<Grafo::Devices::SimpleMesh>
    ZylMesh2GrafoMesh(const TriangleMesh& mesh, Grafo::Devices::AVirtualDevice* device, bool addIDField,
                      const std::shared_ptr<HighlightingManager>& highlighting, unsigned int idWidth, bool idFlag);
};

} // namespace zyl
