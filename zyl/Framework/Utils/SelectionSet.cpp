/*
 * Turns the core selection set's notification hooks into Qt signals, emitted directly from within
 * the hook; a class id, where there is one, is widened from short to int.
 */
#include "Utils/SelectionSet.h"

namespace zyl {

SelectionSet::SelectionSet(const std::shared_ptr<Database>& database, QObject* parent)
    : QObject(parent)
    , api::SelectionSet(database, nullptr)
{
}

SelectionSet::~SelectionSet() = default;

void SelectionSet::signalSelectionWillChange(short classID)
{
    emit SelectionWillChange(static_cast<int>(classID));
}

void SelectionSet::signalSelectionHasChanged(short classID)
{
    emit SelectionChanged(static_cast<int>(classID));
}

void SelectionSet::signalSelectableClassIDsHaveChanged()
{
    emit SelectableClassIDsHaveChanged();
}

} // namespace zyl
