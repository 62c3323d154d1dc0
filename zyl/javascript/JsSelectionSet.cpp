/*
 * Carries script calls on a selection that spans several classes to the core set shared through
 * m_set. Class ids are cut to the core's 16 bits by ClassID, and most overloads without a class
 * pass -1 to the one that takes a class, so a change of behaviour belongs in the latter. Arguments
 * with a type of their own are tested first and raise a type error before the core set is touched;
 * changes and queries then run inside GuardScriptCall. The features of one class can be handed out
 * as a FeatureSet, whose changes show in this selection too.
 */
#include "JsSelectionSet.h"

#include "JsFeatureSet.h"
#include "ScriptCallbacks.h"
#include "ScriptEnumerators.h"
#include "ScriptErrors.h"

#include "CityDatabase.h"
#include "FeatureSet.h"
#include "GeometryBuffer.h"
#include "SelectionSet.h"
#include "VexaFilter.h"
#include "VexaPtr.h"

#include <QStringList>

#include <vector>

namespace vlmr {
namespace js {

namespace {

using SelectionOp = zyl::api::SelectionSet::OperationType;

// Converts by number, so the script enum must keep the values of the selection's own core enum,
// which is a separate type from the one used for feature sets. Callers rule out unknown values
// with IsValidEnum first.
SelectionOp ToCoreSelection(Enums::OperationType op)
{
    return static_cast<SelectionOp>(static_cast<int>(op));
}

// Goes by number as well; both spatial enums must stay in step.
VexaSpatialOperations ToCoreSelection(Enums::VexaSpatialOperation op)
{
    return static_cast<VexaSpatialOperations>(static_cast<int>(op));
}

// Class ids arrive as int and reach the core cut to 16 bits (65541 is 5).
short ClassID(int classID)
{
    // Ids from 0 to 32767 pass unchanged, and so does the -1 of the overloads without a class.
    return static_cast<short>(classID);
}

// Shared by the two class lists: getter gets a sink that appends each id to the vector, in the
// order the core delivers them. The core's short ids widen to int, which the script properties
// use.
template <class Getter>
QVector<int> ClassIDs(Getter getter)
{
    QVector<int> ids;
    EnumerateIntoPushBackContainer<short, QVector<int>> sink(ids);
    getter(sink);
    return ids;
}

// The geometry of a geometry text: the data access layer's value text
// GeomFromText('...'), or bare well-known text, which is put into that form
// (a text with a quote of its own is not). Null when no geometry results.
std::shared_ptr<zyl::GeometryBuffer> GeometryFromText(const QString& text)
{
    // The text is first tried as it stands. POINT(1 2) gives nothing in that form and is tried
    // again as GeomFromText('POINT(1 2)').
    std::shared_ptr<zyl::GeometryBuffer> geometry = zyl::GeometryBuffer::FromWKT(text.toStdWString());
    // A quote inside the text would end the quoted part of the wrapped form early, so such a text
    // is not tried a second time and the null goes back.
    if (geometry || text.contains(QLatin1Char('\'')))
        return geometry;
    return zyl::GeometryBuffer::FromWKT(QStringLiteral("GeomFromText('%1')").arg(text.trimmed()).toStdWString());
}

} // namespace

// Takes a share in the core set rather than a copy, so changes made here are seen by every other
// holder.
SelectionSet::SelectionSet(std::shared_ptr<zyl::api::SelectionSet> set) : m_set(std::move(set)) {}

SelectionSet::~SelectionSet() = default;

QVector<int> SelectionSet::GetUsedClassIDs() const
{
    return ClassIDs([&](zyl::IEnumerate<short>& sink) { m_set->getUsedClassIDs(sink); });
}

QVector<int> SelectionSet::GetSelectableClassIDs() const
{
    return ClassIDs([&](zyl::IEnumerate<short>& sink) { m_set->getSelectableClassIDs(sink); });
}

FeatureSet* SelectionSet::GetFeatureSet(int classID, bool create)
{
    // Only the core lookup is guarded; a failure leaves set null. Null also comes back when the
    // core gives no set for the class, so a script must be ready for it.
    std::shared_ptr<zyl::api::FeatureSet> set =
        GuardScriptCall(currentContext(), std::shared_ptr<zyl::api::FeatureSet>(),
                        [&] { return m_set->getFeatureSet(ClassID(classID), create); });
    // Each call makes a new script object, even for the same class; the objects then work on the
    // same core set.
    return set ? new FeatureSet(std::move(set)) : nullptr;
}

FeatureSet* SelectionSet::GetFeatureSet(int classID)
{
    // Looks only: the core is told not to create a set for a class that has none.
    return GetFeatureSet(classID, false);
}

bool SelectionSet::IsSelectableClassID(int classID)
{
    return m_set->isSelectableClassID(ClassID(classID));
}

void SelectionSet::SetSelectableClassIDs(QVector<int> classIDs)
{
    std::vector<short> ids;
    ids.reserve(static_cast<size_t>(classIDs.size()));
    // Order and duplicates are kept as the script gave them, and an empty list reaches the core as
    // an empty feed. Each id is cut like a single one: 70000 arrives as 70000 - 65536 = 4464.
    for (int id : classIDs)
        ids.push_back(ClassID(id));
    FeedFromContainer<short, std::vector<short>> feed(ids);
    GuardScriptCall(currentContext(), [&] { m_set->setSelectableClassIDs(feed); });
}

void SelectionSet::SetSelectableClassID(int classID, bool selectable)
{
    GuardScriptCall(currentContext(), [&] { m_set->setSelectableClassID(ClassID(classID), selectable); });
}

void SelectionSet::Clear(int classID)
{
    GuardScriptCall(currentContext(), [&] { m_set->clear(ClassID(classID)); });
}

void SelectionSet::Clear()
{
    // -1 goes through the same slot as a real class id; ClassID leaves it as it is.
    Clear(-1);
}

void SelectionSet::AddAllFeatures(int classID)
{
    GuardScriptCall(currentContext(), [&] { m_set->addAllFeatures(ClassID(classID)); });
}

void SelectionSet::CombineFeature(Enums::OperationType op, int classID, Int64 featureID)
{
    if (!Enums::IsValidEnum(op)) {
        ThrowTypeError(QStringLiteral("CombineFeature"), {QStringLiteral("(zyl.Enums.OperationType, int, int)")});
        return;
    }
    GuardScriptCall(currentContext(),
                    [&] { m_set->combineFeature(ToCoreSelection(op), ClassID(classID), featureID.value); });
}

void SelectionSet::CombineFeatures(Enums::OperationType op, int classID, QScriptValue featureIDs)
{
    std::vector<int64_t> ids;
    // An invalid op stops the test before the array is read. A negative id anywhere in the array
    // fails the call as a whole, so the selection never takes only a part of it.
    if (!Enums::IsValidEnum(op) || !FeatureSet::ConvertToInts(featureIDs, ids)) {
        ThrowTypeError(QStringLiteral("CombineFeatures"),
                       {QStringLiteral("(zyl.Enums.OperationType, int, unsigned int array[])")});
        return;
    }
    FeedFromContainer<int64_t, std::vector<int64_t>> feed(ids);
    GuardScriptCall(currentContext(), [&] { m_set->combineFeatures(ToCoreSelection(op), ClassID(classID), feed); });
}

void SelectionSet::CombineFilter(Enums::OperationType op, QString filter, int classID)
{
    if (!Enums::IsValidEnum(op)) {
        ThrowTypeError(QStringLiteral("CombineFilter"), {QStringLiteral("(zyl.Enums.OperationType, Filter, int)")});
        return;
    }
    // Parsing, testing and combining share one guard, so an error of the parser reaches the script
    // before the selection has changed.
    GuardScriptCall(currentContext(), [&] {
        const std::wstring text = filter.toStdWString();
        // What follows depends on classID. With -1 the test is skipped and the core gets the
        // filter for every class. With a selectable class the filter must fit, or the call ends
        // with the error raised by FilterFitsClassOrFail. With a class that is not selectable the
        // filter goes to the core untested.
        VexaPtr<VexaFilter> parsed(VexaFilter::Parse(text.c_str()));
        // Over every class a filter selects in the classes it fits; for one
        // class a filter that does not fit it is the script's error.
        if (classID >= 0 && m_set->isSelectableClassID(ClassID(classID)) &&
            !FilterFitsClassOrFail(engine(), *m_set->getDatabase(), classID, parsed.get()))
            return;
        m_set->combineFilter(ToCoreSelection(op), parsed.get(), ClassID(classID));
    });
}

void SelectionSet::CombineFilter(Enums::OperationType op, QString filter)
{
    // -1 also turns off the test against a single class, so a filter that fits only some classes
    // raises no misfit error here.
    CombineFilter(op, filter, -1);
}

void SelectionSet::CombineExtent(Enums::OperationType op, BBox2d* extent, Enums::VexaSpatialOperation spatialOp)
{
    // Keeps the dereference of extent below from meeting a null pointer.
    if (!extent || !Enums::IsValidEnum(op) || !Enums::IsValidEnum(spatialOp)) {
        ThrowTypeError(QStringLiteral("CombineExtent"),
                       {QStringLiteral("(zyl.Enums.OperationType, BBox2d, zyl.Enums.VexaSpatialOperations)")});
        return;
    }
    GuardScriptCall(currentContext(),
                    [&] { m_set->combineExtent(ToCoreSelection(op), extent->value(), ToCoreSelection(spatialOp)); });
}

void SelectionSet::CombineSpatialFilter(Enums::OperationType op, QString wkt, Enums::VexaSpatialOperation spatialOp)
{
    const std::shared_ptr<zyl::GeometryBuffer> geometry = GeometryFromText(wkt);
    // A text that yields no geometry is reported as a type error, in the same way as an invalid
    // operation. Past this test *geometry is valid, and the shared pointer holds it until the core
    // call is over.
    if (!geometry || !Enums::IsValidEnum(op) || !Enums::IsValidEnum(spatialOp)) {
        ThrowTypeError(QStringLiteral("CombineSpatialFilter"),
                       {QStringLiteral("(zyl.Enums.OperationType, WktGeometry, zyl.Enums.VexaSpatialOperations)")});
        return;
    }
    GuardScriptCall(currentContext(),
                    [&] { m_set->combineSpatialFilter(ToCoreSelection(op), *geometry, ToCoreSelection(spatialOp)); });
}

void SelectionSet::CombineSet(Enums::OperationType op, SelectionSet* other)
{
    // The null test protects the call to other->GetSelectionSet() below, which reaches through to
    // the other object's core set.
    if (!other || !Enums::IsValidEnum(op)) {
        ThrowTypeError(QStringLiteral("CombineSet"), {QStringLiteral("(zyl.Enums.OperationType, SelectionSet)")});
        return;
    }
    GuardScriptCall(currentContext(), [&] { m_set->combineSet(ToCoreSelection(op), other->GetSelectionSet()); });
}

void SelectionSet::ToggleFeature(int classID, Int64 featureID)
{
    GuardScriptCall(currentContext(), [&] { m_set->toggleFeature(ClassID(classID), featureID.value); });
}

void SelectionSet::Invert(int classID)
{
    GuardScriptCall(currentContext(), [&] { m_set->invert(ClassID(classID)); });
}

void SelectionSet::Invert()
{
    Invert(-1);
}

QString SelectionSet::GetFilter(int classID)
{
    return GuardScriptCall(currentContext(), QString(), [&] {
        // getFilter hands over a reference, and VexaPtr releases it when the lambda ends. Without
        // a filter the answer is "", not the "<Empty set>" that ToString writes.
        VexaPtr<VexaFilter> filter(m_set->getFilter(ClassID(classID), true));
        return filter ? QString::fromStdWString(filter->ToString()) : QString();
    });
}

bool SelectionSet::QueryIsEmpty(int classID)
{
    // false is also the answer of a failed query, so it proves features only when no script error
    // came with it.
    return GuardScriptCall(currentContext(), false, [&] { return m_set->queryIsEmpty(ClassID(classID)); });
}

bool SelectionSet::QueryIsEmpty()
{
    return QueryIsEmpty(-1);
}

bool SelectionSet::QueryContains(int classID, Int64 featureID)
{
    return GuardScriptCall(currentContext(), false,
                           [&] { return m_set->queryContains(ClassID(classID), featureID.value); });
}

bool SelectionSet::QueryContainsOnly(int classID, Int64 featureID)
{
    return GuardScriptCall(currentContext(), false,
                           [&] { return m_set->queryContainsOnly(ClassID(classID), featureID.value); });
}

Int64 SelectionSet::QueryCount(int classID)
{
    // Likewise 0 can stand for a failed count as well as for an empty selection.
    return GuardScriptCall(currentContext(), Int64(0), [&] { return Int64(m_set->queryCount(ClassID(classID), -1)); });
}

Int64 SelectionSet::QueryCount()
{
    return QueryCount(-1);
}

Int64 SelectionSet::QueryFeatures(QScriptValue callback, int classID)
{
    if (!callback.isFunction()) {
        ThrowTypeError(QStringLiteral("QueryFeatures"), {QStringLiteral("(function(VexaRow, int), int)")});
        return 0;
    }
    // Declared before the row adapter, which gets its address and writes the failure of the script
    // function into it.
    QString error;
    Int64 count = 0;
    {
        // The adapter lives in a block of its own so that it is destroyed before the error is
        // raised below; count stands outside to outlive it.
        EnumerateRowCallback rows(engine(), callback, &error);
        count = GuardScriptCall(currentContext(), Int64(0),
                                [&] { return Int64(m_set->queryFeatures(rows, ClassID(classID), -1)); });
    }
    // A failing callback discards the count: the script gets the error, and the slot answers 0.
    if (!error.isEmpty()) {
        ThrowError(error);
        return 0;
    }
    return count;
}

Int64 SelectionSet::QueryFeatures(QScriptValue callback)
{
    return QueryFeatures(callback, -1);
}

BBox2d* SelectionSet::QueryExtent(int classID)
{
    // The box is newly allocated for each call and no pointer to it is kept here; a failed query
    // gives null.
    return GuardScriptCall(currentContext(), static_cast<BBox2d*>(nullptr),
                           [&] { return new BBox2d(m_set->queryExtent(ClassID(classID))); });
}

BBox2d* SelectionSet::QueryExtent()
{
    return QueryExtent(-1);
}

void SelectionSet::QueryRefresh(int classID)
{
    GuardScriptCall(currentContext(), [&] { m_set->queryRefresh(ClassID(classID)); });
}

void SelectionSet::QueryRefresh()
{
    QueryRefresh(-1);
}

QString SelectionSet::ToString()
{
    return GuardScriptCall(currentContext(), QString(), [&] {
        // The ids are gathered first, so the core has finished enumerating its classes before it
        // is asked for their sets and filters.
        std::vector<short> used;
        EnumerateIntoPushBackContainer<short, std::vector<short>> sink(used);
        m_set->getUsedClassIDs(sink);
        QStringList lines;
        for (short id : used) {
            std::shared_ptr<const zyl::api::FeatureSet> set = m_set->getFeatureSet(id);
            // A class without a set and a set without a filter both leave filter null and share
            // the text "<Empty set>".
            VexaPtr<VexaFilter> filter(set ? set->getFilter(true) : nullptr);
            // The filter text is joined on after arg has filled in the id, so a "%1" within it
            // stays untouched. Classes 3 and 8, the latter without a filter, give "ClassID: 3 - "
            // with its filter and, on the next line, "ClassID: 8 - <Empty set>".
            lines << QStringLiteral("ClassID: %1 - ").arg(id) +
                         (filter ? QString::fromStdWString(filter->ToString()) : QStringLiteral("<Empty set>"));
        }
        // With no class in use the list is empty and so is the text, with no line break at the end
        // in any case.
        return lines.join(QLatin1Char('\n'));
    });
}

} // namespace js
} // namespace vlmr
