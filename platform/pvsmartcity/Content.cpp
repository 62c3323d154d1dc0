/*
 * Builds and copies the records of the content library. Create turns a type number, such as one
 * read from a file, into an object of the matching class, and that class's constructor hands the
 * same type on to the base. Each derived class overrides clone with its own type, so code that
 * holds only a Content reference can copy a whole record, texture or model file included.
 */
#include "Content.h"

namespace zyl {

Content::Content(ContentType contentType, const std::wstring& contentId, const std::wstring& contentName)
    : type(contentType)
    , id(contentId)
    , name(contentName)
{
}

Content::~Content() = default;

Content* Content::clone() const
{
    return new Content(*this);
}

// The derived clone returns Class* where the base returns Content*, which C++ allows in an
// override. A class without its own clone would inherit the base version and be copied as a plain
// Content, without its extra fields.
#define PV_CONTENT_CLASS_DEFINE(Class, Type)                                     \
    Class::Class(const std::wstring& contentId, const std::wstring& contentName) \
        : Content(Type, contentId, contentName)                                  \
    {                                                                            \
    }                                                                            \
    Class* Class::clone() const                                                  \
    {                                                                            \
        return new Class(*this);                                                 \
    }
PV_CONTENT_CLASS_DEFINE(BarrierStyle, BarrierType)
PV_CONTENT_CLASS_DEFINE(FacadeStyle, FacadeType)
PV_CONTENT_CLASS_DEFINE(FacadeTheme, FacadeThemeType)
PV_CONTENT_CLASS_DEFINE(CoverageStyle, CoverageType)
PV_CONTENT_CLASS_DEFINE(MaterialGroup, MaterialGroupType)
PV_CONTENT_CLASS_DEFINE(StreetStyle, StreetType)
PV_CONTENT_CLASS_DEFINE(RailwayStyle, RailwayType)
PV_CONTENT_CLASS_DEFINE(PipelineStyle, PipelineType)
PV_CONTENT_CLASS_DEFINE(PipeConnectorStyle, PipeConnectorType)
PV_CONTENT_CLASS_DEFINE(Material, MaterialType)
PV_CONTENT_CLASS_DEFINE(InstancedModel, InstancedModelType)
#undef PV_CONTENT_CLASS_DEFINE

std::unique_ptr<Content> Content::Create(int type, const std::wstring& id, const std::wstring& name)
{
    // A new kind needs an enumerator, a class, a definition line above and a case here. Without
    // the case its number gives null, and ContentManager::Parse refuses the file.
    switch (type) {
    case BarrierType: return std::make_unique<BarrierStyle>(id, name);
    case FacadeType: return std::make_unique<FacadeStyle>(id, name);
    case FacadeThemeType: return std::make_unique<FacadeTheme>(id, name);
    case CoverageType: return std::make_unique<CoverageStyle>(id, name);
    case MaterialGroupType: return std::make_unique<MaterialGroup>(id, name);
    case StreetType: return std::make_unique<StreetStyle>(id, name);
    case MaterialType: return std::make_unique<Material>(id, name);
    case RailwayType: return std::make_unique<RailwayStyle>(id, name);
    case PipelineType: return std::make_unique<PipelineStyle>(id, name);
    case PipeConnectorType: return std::make_unique<PipeConnectorStyle>(id, name);
    case InstancedModelType: return std::make_unique<InstancedModel>(id, name);
    default: return nullptr;
    }
}

} // namespace zyl
