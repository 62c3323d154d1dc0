#pragma once

#include <vector>

#include "AutoPtr.h"
#include "EffectInstance.h"
#include "SimpleMesh.h"

namespace zyl {

// The device form of one shared model, independent of where tiles place
// it: one mesh and one effect instance per mesh of the model, entry i of
// both belonging to mesh i. Uploaded once and shared by every tile that
// places the model (the instance buffers are per tile).
struct SharedModelRenderData {
    std::vector<Grafo::Objects::AutoPtr<Grafo::Devices::SimpleMesh>> meshes;
    std::vector<Grafo::Objects::AutoPtr<Grafo::Devices::EffectInstance>> effects;
};

} // namespace zyl
