#pragma once

#include <string>

#include "Color4B.h"
#include "pvcitymodelbase_export.h"

namespace zyl {

// The effect and model identifiers built into the system. Styles, materials
// and model references name their render effect (and placed models their
// model) by these; the renderer picks its shader effects by them.
// Comparisons are exact: no case folding, no trimming.
//
// Everything here reads constants only and may be called from any thread.
class PVCITYMODELBASE_EXPORT BuiltInStyles {
public:
    BuiltInStyles() = delete;

    // Effects.
    static const std::wstring& TerrainEffectID();
    static const std::wstring& WaterEffectID();
    static const std::wstring& ImpostorEffectID();
    static const std::wstring& UnlitTexturedID();
    static const std::wstring& UnlitPerShapeColorID();
    static const std::wstring& UnlitVertexColorsID();
    static const std::wstring& LitVertexColorsID();
    static const std::wstring& LitTexturedID();
    static const std::wstring& LitUntexturedID();
    static const std::wstring& FacadeCustomEffectID();
    static const std::wstring& WeightedAddEffectID();
    // Models: an instance of a shared mesh, and a reference that places
    // nothing (the feature is hidden).
    static const std::wstring& InstanceModelID();
    static const std::wstring& HideModelID();

    // The flat colour that stands in for water when terrain snapshots are
    // rendered with the unlit per-shape-colour effect.
    static const Color4B& DummyWaterColor();

    static bool IsTerrainEffect(const std::wstring& name);
    static bool IsWaterEffect(const std::wstring& name);
    static bool IsImpostorEffect(const std::wstring& name);
    static bool IsUnlitTexturedEffect(const std::wstring& name);
    static bool IsUnlitPerShapeColorEffect(const std::wstring& name);
    static bool IsUnlitVertexColorsEffect(const std::wstring& name);
    static bool IsLitVertexColorsEffect(const std::wstring& name);
    static bool IsLitTexturedEffect(const std::wstring& name);
    static bool IsLitUntexturedEffect(const std::wstring& name);
    static bool IsFacadeCustomEffect(const std::wstring& name);
    static bool IsWeightedAddEffect(const std::wstring& name);
    static bool IsInstanceModel(const std::wstring& name);
    static bool IsHideModel(const std::wstring& name);

    // Any of the eleven effects.
    static bool IsEffect(const std::wstring& name);
    // The instance or the hide model.
    static bool IsModel(const std::wstring& name);
    static bool IsBuiltIn(const std::wstring& name);
};

} // namespace zyl
