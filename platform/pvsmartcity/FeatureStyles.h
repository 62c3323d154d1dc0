#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "CatalogueType.h"
#include "SmartCityGenerator.h"
#include "pvsmartcity_export.h"

namespace zyl {
class DatabaseObject;
} // namespace zyl

namespace SmartCity {

namespace APIStyles {
class CatalogueCollection;
class StyleBase;
} // namespace APIStyles

// The catalogue styles the features of one generation run are drawn with.
//
// A city feature names its style in its ManualStyle column (the user's
// choice: a style dropped on it or chosen in its properties, or its
// import's), else in its RuleStyle column (a style rule's), as an encoded
// style text "<catalogue id>:<style id>", optionally followed by ";" and
// more, which is not read. The style counts when it is a style of one of
// the catalogue types the feature's class may take (CatalogueTypes); a
// feature that names none, an unknown one or one of another type is drawn
// as without a style.
//
// The styles are the model's own catalogues, the "styles/" folder of the
// run's city path (of the model's files folder when the run has no city
// path): those the catalogue manager holds when it holds that folder's (so
// an edit in the style palette shows at the next generation), else those
// read from the folder, kept for the process and read again once a
// catalogue file, the collection file or the folder changes. A lookup gives
// a copy of the style, so a reload of the catalogues while a run goes on
// harms nothing.
//
// Threads: an object belongs to the thread of its run; the catalogues read
// from folders are shared by all runs under a lock of their own.
class PVSMARTCITY_EXPORT FeatureStyles {
public:
    explicit FeatureStyles(const SmartCityGenerator::Settings& settings);
    ~FeatureStyles();
    FeatureStyles(const FeatureStyles&) = delete;
    FeatureStyles& operator=(const FeatureStyles&) = delete;

    // The catalogue types whose styles a class of the type may take, the
    // one it is drawn by first (zyl::ClassType codes; none for the others).
    static std::vector<APIStyles::CatalogueType> CatalogueTypes(int classType);

    // The style the record names for its class, or null.
    std::shared_ptr<const APIStyles::StyleBase> of(const zyl::DatabaseObject& record, int classType);
    // The same when it is of type T, else null.
    template <class T>
    std::shared_ptr<const T> as(const zyl::DatabaseObject& record, int classType)
    {
        return std::dynamic_pointer_cast<const T>(of(record, classType));
    }
    // A style of type T by reference id (a material or facade another style
    // names), or null.
    template <class T>
    std::shared_ptr<const T> find(const std::wstring& refId)
    {
        return std::dynamic_pointer_cast<const T>(resolve(T::Catalogue, refId));
    }

    // Whether a style's file (a texture, a model) is a plain name present in
    // the resources' "assets" folder or in the model's files folder, where
    // the tile readers look for it.
    bool hasFile(const std::wstring& name) const;

private:
    std::shared_ptr<const APIStyles::StyleBase> resolve(APIStyles::CatalogueType type, const std::wstring& refId);
    // Decides where the styles come from, once.
    void open();

    const SmartCityGenerator::Settings& m_settings;
    std::wstring m_base;
    bool m_opened = false;
    bool m_fromManager = false;
    std::shared_ptr<const APIStyles::CatalogueCollection> m_folder;
    std::map<std::pair<int, std::wstring>, std::shared_ptr<const APIStyles::StyleBase>> m_found;
    mutable std::map<std::wstring, bool> m_files;
};

} // namespace SmartCity
