#pragma once

#include <map>
#include <memory>
#include <string>

#include "pvsmartcity_export.h"

namespace zyl {

// One record of the content library: a style, texture, colour or 3D model
// kept under an id (its library's path and a key, IContentManager::Encode).
// A record is a value: copies are independent.
class PVSMARTCITY_EXPORT Content {
public:
    // The eleven kinds of content; the numbers are stored in files.
    enum ContentType : int {
        BarrierType = 0,
        FacadeType = 1,
        FacadeThemeType = 2,
        CoverageType = 3,
        MaterialGroupType = 4,
        StreetType = 5,
        MaterialType = 6,
        RailwayType = 7,
        PipelineType = 8,
        PipeConnectorType = 9,
        InstancedModelType = 10,
    };
    static constexpr int TypeCount = 11;

    // The attribute that marks a favourite (its value is empty).
    static constexpr const wchar_t* FavoriteKey = L"favorite";

    Content(ContentType contentType, const std::wstring& contentId, const std::wstring& contentName);
    virtual ~Content();

    // A new copy of the same class.
    virtual Content* clone() const;
    // A new empty record of the type's class; null for a number outside
    // 0..10.
    static std::unique_ptr<Content> Create(int type, const std::wstring& id, const std::wstring& name);

    ContentType type;
    std::wstring id;
    std::wstring name;
    std::map<std::wstring, std::wstring> attributes;

protected:
    Content(const Content&) = default;
    Content& operator=(const Content&) = default;
};

#define PV_CONTENT_CLASS(Class, Type)                                          \
    class PVSMARTCITY_EXPORT Class : public Content {                          \
    public:                                                                    \
        Class(const std::wstring& contentId, const std::wstring& contentName); \
        Class* clone() const override;                                         \
    };
PV_CONTENT_CLASS(BarrierStyle, BarrierType)
PV_CONTENT_CLASS(FacadeStyle, FacadeType)
PV_CONTENT_CLASS(FacadeTheme, FacadeThemeType)
PV_CONTENT_CLASS(CoverageStyle, CoverageType)
PV_CONTENT_CLASS(MaterialGroup, MaterialGroupType)
PV_CONTENT_CLASS(StreetStyle, StreetType)
PV_CONTENT_CLASS(RailwayStyle, RailwayType)
PV_CONTENT_CLASS(PipelineStyle, PipelineType)
PV_CONTENT_CLASS(PipeConnectorStyle, PipeConnectorType)
#undef PV_CONTENT_CLASS

// A material: texture is a colour text ("#RRGGBB", "xRRGGBBAA", ...) or a
// texture file, relative to the assets folder or absolute.
class PVSMARTCITY_EXPORT Material : public Content {
public:
    Material(const std::wstring& contentId, const std::wstring& contentName);
    Material* clone() const override;
    std::wstring texture;
};

// A 3D model: modelFile relative to the assets folder or absolute.
class PVSMARTCITY_EXPORT InstancedModel : public Content {
public:
    InstancedModel(const std::wstring& contentId, const std::wstring& contentName);
    InstancedModel* clone() const override;
    std::wstring modelFile;
};

} // namespace zyl
