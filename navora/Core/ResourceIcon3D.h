#pragma once

#include "Icon3D.h"
#include "pvnavoraui_export.h"

namespace Navora {

// A 3D icon showing one of the renderer's stock meshes.
class PVNAVORAUI_EXPORT ResourceIcon3D : public Icon3D {
public:
    enum MeshType : int {
        MeshSphere = 0, // radius 0.4
        MeshRings = 1,  // a ring in each axis plane, radius 0.4, tube 0.04
    };

    // Any other mesh type is never drawn.
    explicit ResourceIcon3D(int type = MeshSphere) : meshType(type) {}
    ~ResourceIcon3D() override;

    void SetPosition(const Vector3& p) { position = p; }
    const Vector3& GetPosition() const { return position; }
    void Translate(const Vector3& v) { position += v; }
    void SetScale(double s) { scale = s; }
    double GetScale() const { return scale; }
    Renderer::MaterialParams& GetMaterial() { return material; }
    const Renderer::MaterialParams& GetMaterial() const { return material; }
    int GetMeshType() const { return meshType; }

    int meshType = MeshSphere;
};

} // namespace Navora
