#pragma once

#include "pvsmartcity_export.h"

#include "MarkupStyle.h"

#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace zyl {
class Database;
class GeometryBuffer;
class ITransform;
} // namespace zyl

namespace SmartCity {

// Turns sketches of the drawing and editing tools into features. A sketch
// is stored as a markup record (class "Markups", type 104): its geometry in
// the database's system, a new external id, the data source id "-1", and,
// where the model's Markups class has the columns, the target class name
// (AssetType) and the sketch style (StrokeFile, FillFile, ScaleX, ScaleY,
// FillScale, SmoothParam, Color as "xRRGGBBAA", HeightOffset), which the
// city generator draws the markup with. Featurizing a markup makes one
// feature of its target class with the markup's geometry; that feature
// carries the data source id "-1" and the markup's external id, the link by
// which the tools find a markup's features and a feature's markup.
//
// Sketches come in the tools' tile coordinates: tileToCity moves them into
// the database's system (empty: the same system). Each write is one
// transaction of the calling thread's pooled connection: a failure leaves
// the model as it was and is logged.
//
// Used on one thread (the tools' GUI thread).
class PVSMARTCITY_EXPORT MarkupFeaturizer {
public:
    MarkupFeaturizer(const std::shared_ptr<zyl::Database>& database,
                     const std::shared_ptr<const zyl::ITransform>& tileToCity,
                     const std::shared_ptr<const zyl::ITransform>& cityToTile, const std::wstring& resourcePath);
    ~MarkupFeaturizer();
    MarkupFeaturizer(const MarkupFeaturizer&) = delete;
    MarkupFeaturizer& operator=(const MarkupFeaturizer&) = delete;

    // Stores the sketch (tile coordinates) with the style as a new markup
    // record; its feature id, or 0 when nothing was stored (no points, no
    // Markups class, a failed write).
    int64_t SaveMarkup(const zyl::GeometryBuffer& sketch, const MarkupStyle& style);
    // Makes the feature of the markup's target class (the markup's asset
    // type, or the class of the style it was saved with by this object) with
    // the markup's geometry, external id and data source id "-1", the
    // manual style modelStyle when not empty, and a finite positive height
    // (metres) in the class's height column: a building's relative roof
    // height, a barrier's height. The new feature ids are appended to
    // createdIds. False (nothing made) without such a markup, without a
    // target class in the model, or on a failed write.
    bool FeaturizeMarkup(int64_t markupId, std::vector<int64_t>& createdIds, const std::wstring& modelStyle,
                         double height = std::numeric_limits<double>::quiet_NaN());
    // Gives the features of the markup (its external id, data source "-1",
    // in the city feature classes) the markup's geometry, all in one
    // transaction; the number of features changed, -1 on failure (then none
    // is changed).
    int UpdateMarkupFeatures(int64_t markupId);
    // The features of the markup as (class id, feature id), in class order;
    // false (none) without such a markup or when they cannot be read.
    bool LinkedFeatures(int64_t markupId, std::vector<std::pair<int, int64_t>>& features);

    const std::wstring& ResourcePath() const { return m_resourcePath; }

private:
    std::shared_ptr<zyl::Database> m_database;
    std::shared_ptr<const zyl::ITransform> m_tileToCity;
    std::shared_ptr<const zyl::ITransform> m_cityToTile;
    std::wstring m_resourcePath;
    // The target class of the markups saved here, for models whose Markups
    // class has no asset type column.
    std::map<int64_t, std::wstring> m_targets;
};

} // namespace SmartCity
