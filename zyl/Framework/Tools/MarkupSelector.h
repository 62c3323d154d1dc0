#pragma once

#include "pvframework_export.h"

#include <cstdint>
#include <memory>

namespace zyl {

class Database;

namespace api {
class SelectionSet;
}

// Extends a selection along the links of external ids: features of one
// class made in the model (data source id "-1") that share an external id
// are siblings; markups annotate the features with their external id (and,
// where the model stores it, the asset type names the annotated class).
//
// It changes the per-class feature sets of a core selection set directly
// and emits no selection signals of its own. External ids go into the
// data access layer's filters as values, never as query text.
//
// Runs on the calling thread; a SelectMarkup run holds one pooled
// connection of that thread for its duration.
class PVFRAMEWORK_EXPORT MarkupSelector {
public:
    explicit MarkupSelector(const std::shared_ptr<Database>& database);
    MarkupSelector(const MarkupSelector&) = default;
    MarkupSelector& operator=(const MarkupSelector&) = default;
    ~MarkupSelector();

    // The number of features of the class with the feature's external id,
    // itself included; 0 unless the feature was made in the model and has
    // an external id.
    int64_t GetNumberOfSiblings(short classID, int64_t featureID) const;
    // Adds the feature's siblings (and with markup their markups).
    void SelectSiblings(api::SelectionSet& selection, short classID, int64_t featureID, bool markup) const;
    // For a markup: the features it annotates (and with markup the markups
    // of that external id); a markup without asset type adds itself.
    void SelectFeatures(api::SelectionSet& selection, short classID, int64_t featureID, bool markup) const;
    // A markup adds what it annotates; any other feature replaces the
    // selection by itself and adds its siblings with their markups.
    void SelectFeaturesAndMarkup(api::SelectionSet& selection, short classID, int64_t featureID) const;
    // Adds the markups of every external id whose features (made in the
    // model) are all selected.
    void SelectMarkup(api::SelectionSet& selection) const;

private:
    std::shared_ptr<Database> m_database;
};

} // namespace zyl
