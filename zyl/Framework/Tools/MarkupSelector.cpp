/*
 * Follows external ids between features and markups and adds what it finds to a selection set. The
 * methods that start from one feature read its row, check that it can be linked, and turn its
 * external id into a filter that AddToClass applies to a class. SelectMarkup works the other way
 * round: it starts from the whole selection and looks for external ids whose features are
 * completely covered by it. A missing database or an unreadable feature ends a call early, without
 * an error to the caller.
 */
#include "Tools/MarkupSelector.h"

#include "CityDatabase.h"
#include "CityFeature.h"
#include "CityObject.h"
#include "ClassType.h"
#include "Data/SelectionSet.h"
#include "Database.h"
#include "DbHandle.h"
#include "FeatureSet.h"
#include "Log.h"
#include "Markup.h"
#include "Row.h"
#include "Table.h"
#include "VexaCatch.h"
#include "VexaPtr.h"
#include "VexaUnaryLogicalOperator.h"

#include <set>
#include <string>

namespace zyl {

namespace {

constexpr wchar_t MadeInModel[] = L"-1";

using FilterPtr = VexaPtr<VexaFilter>;

FilterPtr ByExternalID(const std::wstring& id)
{
    return FilterPtr(CityObject::CreateFilterByExternalID(id.c_str(), VexaComparisonOperations_EqualTo));
}

// Adds the class's features that match the filter to the selection.
void AddToClass(api::SelectionSet& selection, short classID, VexaFilter* filter)
{
    if (classID < 0 || !filter)
        return;
    // Asked before the next call, which creates the set if there is none. Only a set created here
    // is cleared again when the filter finds nothing; one that was there before is left alone.
    const bool taking = selection.getFeatureSet(classID) != nullptr;
    if (const std::shared_ptr<api::FeatureSet> set = selection.getFeatureSet(classID, true)) {
        set->combineFilter(api::FeatureSet::Add, filter);
        // A class takes part in the selection only with features.
        if (!taking && set->queryIsEmpty())
            selection.clear(classID);
    }
}

// The result may go to AddToClass unchecked, since that ignores negative ids.
short MarkupClassID(const Database& db)
{
    return static_cast<short>(db.GetClassID(Markup::ClassName()));
}

} // namespace

MarkupSelector::MarkupSelector(const std::shared_ptr<Database>& database) : m_database(database) {}

MarkupSelector::~MarkupSelector() = default;

int64_t MarkupSelector::GetNumberOfSiblings(short classID, int64_t featureID) const
{
    if (!m_database)
        return 0;
    CityObject object(m_database, m_database->GetDBClassName(classID));
    if (!object.isValid() || !object.queryAndRead(featureID))
        return 0;
    const std::wstring externalID = object.getExternalID();
    if (object.getDataSourceID() != MadeInModel || externalID.empty())
        return 0;
    const FilterPtr filter = ByExternalID(externalID);
    const int64_t count = object.queryCount(filter.get());
    // A negative count is reported as 0, so callers can compare the result without a special case.
    return count < 0 ? 0 : count;
}

void MarkupSelector::SelectSiblings(api::SelectionSet& selection, short classID, int64_t featureID, bool markup) const
{
    if (!m_database)
        return;
    CityObject object(m_database, m_database->GetDBClassName(classID));
    if (!object.isValid() || !object.queryAndRead(featureID))
        return;
    const std::wstring externalID = object.getExternalID();
    // Features from another data source, or without an external id, have no siblings, and the
    // selection stays as it was.
    if (object.getDataSourceID() != MadeInModel || externalID.empty())
        return;
    const FilterPtr filter = ByExternalID(externalID);
    AddToClass(selection, classID, filter.get());
    if (markup)
        AddToClass(selection, MarkupClassID(*m_database), filter.get());
}

void MarkupSelector::SelectFeatures(api::SelectionSet& selection, short classID, int64_t featureID, bool markup) const
{
    if (!m_database)
        return;
    const std::wstring className = m_database->GetDBClassName(classID);
    // Any class other than markups is left to SelectSiblings; here it changes nothing.
    if (m_database->GetClassType(className) != ClassTypeMarkups)
        return;
    Markup item(m_database, className);
    if (!item.isValid() || !item.queryAndRead(featureID))
        return;
    // Without an asset type there is no class to search for annotated features, so the markup
    // itself is added, whatever the markup flag says.
    if (item.isAssetTypeNull()) {
        selection.combineFeature(api::FeatureSet::Add, classID, featureID);
        return;
    }
    CityFeature annotated(m_database, item.getAssetType());
    if (!annotated.isValid())
        return;
    const FilterPtr filter = ByExternalID(item.getExternalID());
    if (!filter)
        return;
    // The asset type only opens the feature class; the id for the selection comes from the name
    // that class reports.
    AddToClass(selection, static_cast<short>(m_database->GetClassID(annotated.className())), filter.get());
    if (markup)
        AddToClass(selection, MarkupClassID(*m_database), filter.get());
}

void MarkupSelector::SelectFeaturesAndMarkup(api::SelectionSet& selection, short classID, int64_t featureID) const
{
    if (!m_database)
        return;
    if (m_database->GetClassType(m_database->GetDBClassName(classID)) == ClassTypeMarkups) {
        SelectFeatures(selection, classID, featureID, true);
        return;
    }
    // Set comes first, because it replaces the selection and would otherwise discard the siblings.
    // A feature that SelectSiblings turns down still ends up selected by itself.
    selection.combineFeature(api::FeatureSet::Set, classID, featureID);
    SelectSiblings(selection, classID, featureID, true);
}

namespace {

// The selected features of the class as one filter (base filter included).
FilterPtr SelectedOf(api::SelectionSet& selection, short classID)
{
    // Passes false so that merely looking does not create a feature set for the class.
    const std::shared_ptr<api::FeatureSet> set = selection.getFeatureSet(classID, false);
    if (!set)
        return FilterPtr(nullptr);
    return FilterPtr(set->getFilter(true));
}

} // namespace

void MarkupSelector::SelectMarkup(api::SelectionSet& selection) const
{
    if (!m_database)
        return;
    const FilterPtr madeInModel(CityObject::CreateFilterByDataSourceID(MadeInModel, VexaComparisonOperations_EqualTo));

    std::vector<short> classIDs;
    struct Collect : IEnumerate<short> {
        std::vector<short>& ids;
        explicit Collect(std::vector<short>& target) : ids(target) {}
        bool operator()(const short& id) override
        {
            ids.push_back(id);
            return true;
        }
    } collect(classIDs);
    // The ids are copied before the loop, because AddToClass may add the markup class to the
    // selection or clear it again while the loop runs.
    selection.getUsedClassIDs(collect);

    vexa::DbHandle connection(m_database->GetPooledConnection());
    if (!connection)
        return;
    const short markupClass = MarkupClassID(*m_database);
    for (const short classID : classIDs) {
        vexa::Database* db = connection;
        // The class id serves as an index into the connection's tables, so ids outside 0 to
        // Count() - 1 are skipped.
        if (classID < 0 || classID >= db->Def().Count())
            continue;
        vexa::Table& table = (*db)[classID];
        // Tables lacking either column cannot take part in the links, and the filters below name
        // both columns.
        if (table.Def().IndexOf(CityObject::_ExternalID()) < 0 || table.Def().IndexOf(CityObject::_DataSourceID()) < 0)
            continue;
        const FilterPtr selected = SelectedOf(selection, classID);
        if (!selected)
            continue;

        // A set, so that an id shared by many selected features is tested once. The ids are read
        // completely before the tests run further queries on the same table.
        std::set<std::wstring> externalIDs;
        std::wstring message;
        const bool read = VexaCatch(
            [&] {
                const FilterPtr both(
                    VexaFilter::Combine(selected.get(), VexaBinaryLogicalOperations_And, madeInModel.get()));
                table.Query(both.get(), nullptr, true);
                while (const vexa::Row* row = table.Next()) {
                    const vexa::Value& value = (*row)[CityObject::_ExternalID()];
                    if (!value.IsNull()) {
                        const wchar_t* text = value.AsString();
                        if (text && *text)
                            externalIDs.insert(text);
                    }
                }
                table.EndQuery();
            },
            message);
        if (!read) {
            // A failure may have skipped the EndQuery inside the lambda, so the query is ended
            // here before the next class is handled.
            table.EndQuery();
            ZYL_LOG_WARN(L"The external ids of the selection cannot be read: " << message);
            continue;
        }

        // Built from the filter taken at the start of this class, so markups added in the loop
        // below do not alter the test.
        const FilterPtr notSelected(VexaUnaryLogicalOperator::Create(selected.get(), VexaUnaryLogicalOperations_Not));
        for (const std::wstring& externalID : externalIDs) {
            const FilterPtr byID = ByExternalID(externalID);
            // Stays false if the test fails, so an id that could not be checked adds no markups.
            bool allSelected = false;
            VexaCatch(
                [&] {
                    const FilterPtr group(
                        VexaFilter::Combine(madeInModel.get(), VexaBinaryLogicalOperations_And, byID.get()));
                    const FilterPtr rest(
                        VexaFilter::Combine(group.get(), VexaBinaryLogicalOperations_And, notSelected.get()));
                    // The rest is what shares the id, was made in the model and is not selected.
                    // If features 1, 2 and 3 share an id and only 1 and 2 are selected, the rest
                    // holds 3 and no markup is added; with 3 selected too it is empty and the
                    // markups follow.
                    allSelected = table.IsEmpty(rest.get());
                },
                message);
            if (allSelected)
                AddToClass(selection, markupClass, byID.get());
        }
    }
}

} // namespace zyl
