#pragma once
// What every scene the reader gives must hold, whatever bytes it read: faces
// name only vertices that exist, meshes only materials, nodes only meshes
// and materials only textures that exist, and every vertex and placement is
// a finite number. A fuzz target stops at the first broken property.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "YbxScene.h"

inline void TrapUnlessSound(const ybx::Scene& scene)
{
    for (const ybx::Mesh& mesh : scene.meshes) {
        size_t corners = 0;
        for (uint32_t k : mesh.faceSizes)
            corners += k;
        if (corners != mesh.corners.size() || mesh.positions.size() % 3 != 0)
            __builtin_trap();
        for (uint32_t c : mesh.corners)
            if (c >= mesh.VertexCount())
                __builtin_trap();
        for (float v : mesh.positions)
            if (!std::isfinite(v))
                __builtin_trap();
        if (mesh.material >= int(scene.materials.size()))
            __builtin_trap();
    }
    for (const ybx::Node& node : scene.nodes) {
        for (int m : node.meshes)
            if (m < 0 || size_t(m) >= scene.meshes.size())
                __builtin_trap();
        for (double v : node.world)
            if (!std::isfinite(v))
                __builtin_trap();
    }
    for (const ybx::Material& material : scene.materials)
        if (material.embeddedTexture >= int(scene.textures.size()))
            __builtin_trap();
}
