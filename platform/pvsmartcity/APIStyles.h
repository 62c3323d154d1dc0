#pragma once

// The eleven style types of the city styles. Each holds the values the
// generator draws its kind of feature with; the defaults are the values it
// uses when a feature has no style (DefaultStyles makes the default
// catalogues of them).
//
// Every type has GetTypeName (the wide name used in generated ids),
// GetTypeDisplayName (the untranslated display name), a default and a copy
// constructor, and the (type name, name) constructor that gives the style a
// fresh id.

#include <string>
#include <vector>

#include "StyleBase.h"

namespace SmartCity::APIStyles {

// What all types share: the type value and copying.
template <class Derived, CatalogueType Type>
class TypedStyle : public StyleBase {
public:
    static constexpr CatalogueType Catalogue = Type;
    CatalogueType getCatalogueType() const override { return Type; }
    StyleBase* clone() const override { return new Derived(static_cast<const Derived&>(*this)); }

protected:
    TypedStyle() = default;
    TypedStyle(const std::wstring& typeName, const std::wstring& styleName) : StyleBase(typeName, styleName) {}
};

#define PV_STYLE_TYPE_BASICS(Type)                                     \
    static const wchar_t* GetTypeName();                               \
    static const char* GetTypeDisplayName();                           \
    Type();                                                            \
    Type(const std::wstring& typeName, const std::wstring& styleName); \
    Type(const Type&);                                                 \
    Type& operator=(const Type&);                                      \
    ~Type() override;                                                  \
    void fields(StyleFields& f) override;                              \
    using StyleBase::fields;                                           \
                                                                       \
protected:                                                             \
    void check(Checker& checker) const override;                       \
                                                                       \
public:

// A material: a colour, an optional texture file (a plain name in the
// resources' "assets" folder) and the built-in effect it is drawn with
// (empty: chosen by the mesh's attributes).
class PVSMARTCITY_EXPORT Material : public TypedStyle<Material, MaterialCatalogue> {
public:
    PV_STYLE_TYPE_BASICS(Material)
    zyl::Color4B color{200, 200, 200, 255};
    std::wstring texture;
    std::wstring effect;
};

// Walls along a barrier line: height and thickness in metres, colour, and
// optionally a material (reference id) that takes the colour's place.
class PVSMARTCITY_EXPORT BarrierStyle : public TypedStyle<BarrierStyle, BarrierCatalogue> {
public:
    PV_STYLE_TYPE_BASICS(BarrierStyle)
    double height = 2.0;
    double thickness = 0.2;
    zyl::Color4B color{150, 140, 125, 255};
    std::wstring material;
};

// A building's look: wall and roof colours, optional wall and roof
// materials (reference ids), and the storey height that floor space is
// counted with.
class PVSMARTCITY_EXPORT FacadeStyle : public TypedStyle<FacadeStyle, FacadeCatalogue> {
public:
    PV_STYLE_TYPE_BASICS(FacadeStyle)
    zyl::Color4B wallColor{214, 208, 196, 255};
    zyl::Color4B roofColor{156, 104, 88, 255};
    std::wstring wallMaterial;
    std::wstring roofMaterial;
    double storeyHeight = 3.5;
};

// Facades that a theme spreads over buildings (reference ids of facade
// styles, at least one).
class PVSMARTCITY_EXPORT FacadeTheme : public TypedStyle<FacadeTheme, FacadeThemeCatalogue> {
public:
    PV_STYLE_TYPE_BASICS(FacadeTheme)
    std::vector<std::wstring> facades;
};

// Materials used together (reference ids of materials, at least one).
class PVSMARTCITY_EXPORT MaterialGroupStyle : public TypedStyle<MaterialGroupStyle, MaterialGroupCatalogue> {
public:
    PV_STYLE_TYPE_BASICS(MaterialGroupStyle)
    std::vector<std::wstring> materials;
};

// A placed model: a ".sff" file in the resources' "assets" folder or the
// built-in instance model, scaled to the given height in metres.
class PVSMARTCITY_EXPORT InstancedModelStyle : public TypedStyle<InstancedModelStyle, InstancedModelCatalogue> {
public:
    PV_STYLE_TYPE_BASICS(InstancedModelStyle)
    std::wstring modelFile;
    double height = 1.0;
    // How a model file outside the catalogues is read for a preview (the
    // options of a 3D model data source); not part of a catalogue entry.
    bool flipYZ = false;
    bool invertAxisSign = false;
    bool invertOrientation = false;
    int anchorType = 0;   // zyl::AnchorType
    int texBlendMode = 0; // zyl::OverrideTextureBlendMode
};

// A box at a pipe connector: size across (x, y) and height in metres.
class PVSMARTCITY_EXPORT PipeConnectorStyle : public TypedStyle<PipeConnectorStyle, PipeConnectorCatalogue> {
public:
    PV_STYLE_TYPE_BASICS(PipeConnectorStyle)
    double sizeX = 1.0;
    double sizeY = 1.0;
    double height = 1.0;
    zyl::Color4B color{120, 120, 125, 255};
};

// A tube along a pipeline: cross section (x, y) in metres, sides, colour.
class PVSMARTCITY_EXPORT PipelineStyle : public TypedStyle<PipelineStyle, PipelineCatalogue> {
public:
    PV_STYLE_TYPE_BASICS(PipelineStyle)
    double sizeX = 0.5;
    double sizeY = 0.5;
    int sides = 8;
    zyl::Color4B color{140, 140, 150, 255};
};

// A railway ribbon: tracks times the track width, colour.
class PVSMARTCITY_EXPORT RailwayStyle : public TypedStyle<RailwayStyle, RailwayCatalogue> {
public:
    PV_STYLE_TYPE_BASICS(RailwayStyle)
    double trackWidth = 3.0;
    int tracks = 1;
    zyl::Color4B color{122, 104, 88, 255};
    double width() const { return trackWidth * tracks; }
};

// A road ribbon: lanes times the lane width, colour.
class PVSMARTCITY_EXPORT StreetStyle : public TypedStyle<StreetStyle, StreetCatalogue> {
public:
    PV_STYLE_TYPE_BASICS(StreetStyle)
    double laneWidth = 3.5;
    int lanes = 2;
    zyl::Color4B color{92, 92, 98, 255};
    double width() const { return laneWidth * lanes; }
};

// A water surface: colour and the built-in water effect.
class PVSMARTCITY_EXPORT WaterAreaStyle : public TypedStyle<WaterAreaStyle, WaterAreaCatalogue> {
public:
    PV_STYLE_TYPE_BASICS(WaterAreaStyle)
    zyl::Color4B color{40, 90, 140, 255};
    std::wstring effect;
};

#undef PV_STYLE_TYPE_BASICS

} // namespace SmartCity::APIStyles
