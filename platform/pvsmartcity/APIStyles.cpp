/*
 * Gives each style type its names, its list of stored fields and its validity rules. A fields
 * method pairs a key with each member it passes to the StyleFields visitor, and a check method
 * passes the same members to a Checker, which is told the wording to use for the value and the
 * limits to hold it to. References to other styles are checked against the catalogue they must
 * come from. The types keep no shared state; only the model and water styles start from built-in
 * ids instead of plain member defaults.
 */
#include "APIStyles.h"

#include "BuiltInStyles.h"

namespace SmartCity::APIStyles {

namespace {
// A plain function, because the model check hands its address to the Checker as the test for
// built-in names.
bool IsInstanceModel(const std::wstring& name)
{
    return zyl::BuiltInStyles::IsInstanceModel(name);
}
} // namespace

// Defines the members that PV_STYLE_TYPE_BASICS declares and that are alike in all types: both
// names, copying and the destructor. A new style type needs a line below as well as its own
// constructors, fields and check. The type name may differ from the class name, as with L"Model"
// for InstancedModelStyle.
#define PV_STYLE_TYPE_DEFINE(Type, typeName, displayName) \
    const wchar_t* Type::GetTypeName()                    \
    {                                                     \
        return typeName;                                  \
    }                                                     \
    const char* Type::GetTypeDisplayName()                \
    {                                                     \
        return displayName;                               \
    }                                                     \
    Type::Type(const Type&) = default;                    \
    Type& Type::operator=(const Type&) = default;         \
    Type::~Type() = default;

PV_STYLE_TYPE_DEFINE(Material, L"Material", "Material")
PV_STYLE_TYPE_DEFINE(BarrierStyle, L"Barrier", "Barrier Style")
PV_STYLE_TYPE_DEFINE(FacadeStyle, L"Facade", "Facade Style")
PV_STYLE_TYPE_DEFINE(FacadeTheme, L"FacadeTheme", "Facade Theme")
PV_STYLE_TYPE_DEFINE(MaterialGroupStyle, L"MaterialGroup", "Material Group")
PV_STYLE_TYPE_DEFINE(InstancedModelStyle, L"Model", "Instanced Model")
PV_STYLE_TYPE_DEFINE(PipeConnectorStyle, L"PipeConnector", "Pipe Connector Style")
PV_STYLE_TYPE_DEFINE(PipelineStyle, L"Pipeline", "Pipeline Style")
PV_STYLE_TYPE_DEFINE(RailwayStyle, L"Railway", "Railway Style")
PV_STYLE_TYPE_DEFINE(StreetStyle, L"Street", "Street Style")
PV_STYLE_TYPE_DEFINE(WaterAreaStyle, L"WaterArea", "Water Area Style")

#undef PV_STYLE_TYPE_DEFINE

// Material
Material::Material() = default;
Material::Material(const std::wstring& typeName, const std::wstring& styleName) : TypedStyle(typeName, styleName) {}
// The key strings name the values, so changing one changes what the visitor sees for that member.
// A member that is not listed here is not visited at all.
void Material::fields(StyleFields& f)
{
    f.color(L"Color", color);
    f.text(L"Texture", texture);
    f.text(L"Effect", effect);
}
// The colour needs no check, since each of its values is valid; only the two names can be wrong.
void Material::check(Checker& c) const
{
    c.file(L"The texture", texture, false, nullptr);
    c.effect(L"The effect", effect);
}

// BarrierStyle
BarrierStyle::BarrierStyle() = default;
BarrierStyle::BarrierStyle(const std::wstring& typeName, const std::wstring& styleName)
    : TypedStyle(typeName, styleName)
{
}
void BarrierStyle::fields(StyleFields& f)
{
    f.number(L"Height", height);
    f.number(L"Thickness", thickness);
    f.color(L"Color", color);
    f.text(L"Material", material);
}
// Both sizes must be above zero, or the wall would have no extent. The material is looked up among
// the materials only, so the id of another kind of style does not pass.
void BarrierStyle::check(Checker& c) const
{
    c.positive(L"The height", height);
    c.positive(L"The thickness", thickness);
    c.reference(L"The material", material, MaterialCatalogue, false);
}

// FacadeStyle
FacadeStyle::FacadeStyle() = default;
FacadeStyle::FacadeStyle(const std::wstring& typeName, const std::wstring& styleName) : TypedStyle(typeName, styleName)
{
}
void FacadeStyle::fields(StyleFields& f)
{
    f.color(L"WallColor", wallColor);
    f.color(L"RoofColor", roofColor);
    f.text(L"WallMaterial", wallMaterial);
    f.text(L"RoofMaterial", roofMaterial);
    f.number(L"StoreyHeight", storeyHeight);
}
void FacadeStyle::check(Checker& c) const
{
    // Wall and roof are checked separately, each under its own wording, so a message tells which
    // of the two references is wrong.
    c.reference(L"The wall material", wallMaterial, MaterialCatalogue, false);
    c.reference(L"The roof material", roofMaterial, MaterialCatalogue, false);
    c.positive(L"The storey height", storeyHeight);
}

// FacadeTheme
FacadeTheme::FacadeTheme() = default;
FacadeTheme::FacadeTheme(const std::wstring& typeName, const std::wstring& styleName) : TypedStyle(typeName, styleName)
{
}
// The whole list is visited under the one key L"Facade".
void FacadeTheme::fields(StyleFields& f)
{
    f.list(L"Facade", facades);
}
void FacadeTheme::check(Checker& c) const
{
    // The entries must be facade styles; BuildingGenerator looks a theme's picks up as FacadeStyle
    // and falls back to the default look when it finds none.
    c.references(L"The facade", facades, FacadeCatalogue);
}

// MaterialGroupStyle
MaterialGroupStyle::MaterialGroupStyle() = default;
MaterialGroupStyle::MaterialGroupStyle(const std::wstring& typeName, const std::wstring& styleName)
    : TypedStyle(typeName, styleName)
{
}
void MaterialGroupStyle::fields(StyleFields& f)
{
    f.list(L"Material", materials);
}
void MaterialGroupStyle::check(Checker& c) const
{
    c.references(L"The material", materials, MaterialCatalogue);
}

// InstancedModelStyle
InstancedModelStyle::InstancedModelStyle() : modelFile(zyl::BuiltInStyles::InstanceModelID()) {}
// Starts from the built-in instance model like the default constructor, so a newly named style
// already refers to a model.
InstancedModelStyle::InstancedModelStyle(const std::wstring& typeName, const std::wstring& styleName)
    : TypedStyle(typeName, styleName)
    , modelFile(zyl::BuiltInStyles::InstanceModelID())
{
}
// The reading options for previews (flipYZ to texBlendMode) are left out on purpose of the entry:
// only the file and its height belong to it.
void InstancedModelStyle::fields(StyleFields& f)
{
    f.text(L"ModelFile", modelFile);
    f.number(L"Height", height);
}
void InstancedModelStyle::check(Checker& c) const
{
    // The built-in model's id is no file name, so the check gets a function that recognises it.
    c.file(L"The model file", modelFile, true, &IsInstanceModel);
    // The ending is tested only for a name that is neither empty nor the built-in id, as neither
    // of those has an ending to judge.
    if (!modelFile.empty() && !zyl::BuiltInStyles::IsInstanceModel(modelFile)) {
        const size_t n = modelFile.size();
        // The length test comes first because n - 4 would wrap around for a shorter name. It also
        // refuses a bare ".sff": there n is 4, which is not above 4.
        const bool sff =
            n > 4 && (modelFile.compare(n - 4, 4, L".sff") == 0 || modelFile.compare(n - 4, 4, L".SFF") == 0);
        if (!sff)
            c.fail(L"The model file \"" + modelFile + L"\" is not a \".sff\" model.");
    }
    c.positive(L"The height", height);
}

// PipeConnectorStyle
PipeConnectorStyle::PipeConnectorStyle() = default;
PipeConnectorStyle::PipeConnectorStyle(const std::wstring& typeName, const std::wstring& styleName)
    : TypedStyle(typeName, styleName)
{
}
void PipeConnectorStyle::fields(StyleFields& f)
{
    f.number(L"SizeX", sizeX);
    f.number(L"SizeY", sizeY);
    f.number(L"Height", height);
    f.color(L"Color", color);
}
void PipeConnectorStyle::check(Checker& c) const
{
    c.positive(L"The size across (x)", sizeX);
    c.positive(L"The size across (y)", sizeY);
    c.positive(L"The height", height);
}

// PipelineStyle
PipelineStyle::PipelineStyle() = default;
PipelineStyle::PipelineStyle(const std::wstring& typeName, const std::wstring& styleName)
    : TypedStyle(typeName, styleName)
{
}
void PipelineStyle::fields(StyleFields& f)
{
    f.number(L"SizeX", sizeX);
    f.number(L"SizeY", sizeY);
    f.integer(L"Sides", sides);
    f.color(L"Color", color);
}
void PipelineStyle::check(Checker& c) const
{
    c.positive(L"The size across (x)", sizeX);
    c.positive(L"The size across (y)", sizeY);
    // A cross section with fewer than three sides encloses no area, so 3 is the smallest tube.
    c.atLeast(L"The number of sides", sides, 3);
}

// RailwayStyle
RailwayStyle::RailwayStyle() = default;
RailwayStyle::RailwayStyle(const std::wstring& typeName, const std::wstring& styleName)
    : TypedStyle(typeName, styleName)
{
}
void RailwayStyle::fields(StyleFields& f)
{
    f.number(L"TrackWidth", trackWidth);
    f.integer(L"Tracks", tracks);
    f.color(L"Color", color);
}
// The ribbon is trackWidth times tracks wide, so both must be above zero: no tracks would give a
// width of 0.
void RailwayStyle::check(Checker& c) const
{
    c.positive(L"The track width", trackWidth);
    c.atLeast(L"The number of tracks", tracks, 1);
}

// StreetStyle
StreetStyle::StreetStyle() = default;
StreetStyle::StreetStyle(const std::wstring& typeName, const std::wstring& styleName) : TypedStyle(typeName, styleName)
{
}
void StreetStyle::fields(StyleFields& f)
{
    f.number(L"LaneWidth", laneWidth);
    f.integer(L"Lanes", lanes);
    f.color(L"Color", color);
}
void StreetStyle::check(Checker& c) const
{
    c.positive(L"The lane width", laneWidth);
    // The drawn width is laneWidth times lanes, 3.5 * 2 = 7 m with the defaults; at least one lane
    // keeps it above zero.
    c.atLeast(L"The number of lanes", lanes, 1);
}

// WaterAreaStyle
WaterAreaStyle::WaterAreaStyle() : effect(zyl::BuiltInStyles::WaterEffectID()) {}
// Repeats the built-in water effect of the default constructor, as the member itself has no
// default and would stay empty.
WaterAreaStyle::WaterAreaStyle(const std::wstring& typeName, const std::wstring& styleName)
    : TypedStyle(typeName, styleName)
    , effect(zyl::BuiltInStyles::WaterEffectID())
{
}
void WaterAreaStyle::fields(StyleFields& f)
{
    f.color(L"Color", color);
    f.text(L"Effect", effect);
}
void WaterAreaStyle::check(Checker& c) const
{
    c.effect(L"The effect", effect);
}

} // namespace SmartCity::APIStyles
