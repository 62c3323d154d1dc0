/*
 * Gives each built-in effect and model a fixed name and tells whether a given name is one of them.
 * The accessors hold the name strings, a single-name test compares against one accessor, and the
 * group tests at the end combine the single-name tests. No list or table links these layers, so a
 * new name needs an accessor, its own test and a place in one group test before IsBuiltIn accepts
 * it.
 */
#include "BuiltInStyles.h"

namespace zyl {

// Function-local statics: made on first use (thread-safe), never changed,
// alive until the process ends.
#define PV_BUILTIN_ID(accessor, text)             \
    const std::wstring& BuiltInStyles::accessor() \
    {                                             \
        static const std::wstring id(text);       \
        return id;                                \
    }

// The text does not follow from the accessor's name: WaterEffectID yields "BUILTIN_WATER_SHADER".
// The texts must stay distinct, or one name would pass two tests.
PV_BUILTIN_ID(TerrainEffectID, L"BUILTIN_TERRAIN_TEXTURE")
PV_BUILTIN_ID(WaterEffectID, L"BUILTIN_WATER_SHADER")
PV_BUILTIN_ID(ImpostorEffectID, L"BUILTIN_IMPOSTOR_EFFECT")
PV_BUILTIN_ID(UnlitTexturedID, L"BUILTIN_UNLIT_TEXTURED")
PV_BUILTIN_ID(UnlitPerShapeColorID, L"BUILTIN_UNLIT_PER_SHAPE_COLOR")
PV_BUILTIN_ID(UnlitVertexColorsID, L"BUILTIN_UNLIT_VERTEX_COLORS")
PV_BUILTIN_ID(LitVertexColorsID, L"BUILTIN_LIT_VERTEX_COLORS")
PV_BUILTIN_ID(LitTexturedID, L"BUILTIN_LIT_TEXTURED")
PV_BUILTIN_ID(LitUntexturedID, L"BUILTIN_LIT_UNTEXTURED")
PV_BUILTIN_ID(FacadeCustomEffectID, L"BUILTIN_FACADE_CUSTOM_EFFECT")
PV_BUILTIN_ID(WeightedAddEffectID, L"BUILTIN_WEIGHTED_ADD_EFFECT")
PV_BUILTIN_ID(InstanceModelID, L"BUILTIN_INSTANCE_MODEL")
PV_BUILTIN_ID(HideModelID, L"BUILTIN_HIDE_MODEL")

#undef PV_BUILTIN_ID

const Color4B& BuiltInStyles::DummyWaterColor()
{
    static const Color4B color(72, 80, 112, 255);
    return color;
}

// Like the tests below, an exact match of the whole string, letter case included:
// "builtin_terrain_texture" or a name with a suffix gives false, and so does an empty name.
bool BuiltInStyles::IsTerrainEffect(const std::wstring& name)
{
    return name == TerrainEffectID();
}
bool BuiltInStyles::IsWaterEffect(const std::wstring& name)
{
    return name == WaterEffectID();
}
bool BuiltInStyles::IsImpostorEffect(const std::wstring& name)
{
    return name == ImpostorEffectID();
}
bool BuiltInStyles::IsUnlitTexturedEffect(const std::wstring& name)
{
    return name == UnlitTexturedID();
}
bool BuiltInStyles::IsUnlitPerShapeColorEffect(const std::wstring& name)
{
    return name == UnlitPerShapeColorID();
}
bool BuiltInStyles::IsUnlitVertexColorsEffect(const std::wstring& name)
{
    return name == UnlitVertexColorsID();
}
bool BuiltInStyles::IsLitVertexColorsEffect(const std::wstring& name)
{
    return name == LitVertexColorsID();
}
bool BuiltInStyles::IsLitTexturedEffect(const std::wstring& name)
{
    return name == LitTexturedID();
}
bool BuiltInStyles::IsLitUntexturedEffect(const std::wstring& name)
{
    return name == LitUntexturedID();
}
bool BuiltInStyles::IsFacadeCustomEffect(const std::wstring& name)
{
    return name == FacadeCustomEffectID();
}
bool BuiltInStyles::IsWeightedAddEffect(const std::wstring& name)
{
    return name == WeightedAddEffectID();
}
bool BuiltInStyles::IsInstanceModel(const std::wstring& name)
{
    return name == InstanceModelID();
}
bool BuiltInStyles::IsHideModel(const std::wstring& name)
{
    return name == HideModelID();
}

// Stops at the first match, so the order affects only the number of comparisons. The two model
// names are left out and give false here.
bool BuiltInStyles::IsEffect(const std::wstring& name)
{
    return IsTerrainEffect(name) || IsWaterEffect(name) || IsImpostorEffect(name) || IsUnlitTexturedEffect(name) ||
           IsUnlitPerShapeColorEffect(name) || IsUnlitVertexColorsEffect(name) || IsLitVertexColorsEffect(name) ||
           IsLitTexturedEffect(name) || IsLitUntexturedEffect(name) || IsFacadeCustomEffect(name) ||
           IsWeightedAddEffect(name);
}

bool BuiltInStyles::IsModel(const std::wstring& name)
{
    return IsInstanceModel(name) || IsHideModel(name);
}

// "BUILTIN_HIDE_MODEL" fails all eleven effect tests, then matches the second test in IsModel and
// gives true.
bool BuiltInStyles::IsBuiltIn(const std::wstring& name)
{
    return IsEffect(name) || IsModel(name);
}

} // namespace zyl
