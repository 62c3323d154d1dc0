/*
 * Carries script calls on the features of one class to the core set shared through m_set. The
 * combining slots that take an operation test their arguments first and raise a type error before
 * the core set is touched; the core call then runs inside GuardScriptCall, which in the querying
 * slots also gets the value to answer on failure. Ids come in through ConvertToInts, and filter
 * texts are parsed and tested by FilterFitsClassOrFail before they are combined.
 * JsSelectionSet.cpp calls these two functions as well, so a change to either reaches both
 * classes.
 */
#include "JsFeatureSet.h"

#include "ScriptCallbacks.h"
#include "ScriptEnumerators.h"
#include "ScriptErrors.h"

#include "CityDatabase.h"
#include "Enumerators.h"
#include "FeatureSet.h"
#include "VexaFilter.h"
#include "VexaPtr.h"

#include <QStringList>
#include <QVariant>

namespace vlmr {
namespace js {

namespace {

using CoreOp = zyl::api::FeatureSet::OperationType;

// Converts by number, not by name: the script enum and the core enum must keep the same values in
// step. The slots test op with IsValidEnum before they come here, since the cast itself would let
// a wrong number through.
CoreOp ToCore(Enums::OperationType op)
{
    return static_cast<CoreOp>(static_cast<int>(op));
}

// The same conversion by number, so VexaSpatialOperation and VexaSpatialOperations must stay in
// step too.
VexaSpatialOperations ToCore(Enums::VexaSpatialOperation op)
{
    return static_cast<VexaSpatialOperations>(static_cast<int>(op));
}

// The filter's text; "" for no filter. Takes over the caller's reference.
QString FilterText(VexaFilter* filter)
{
    VexaPtr<VexaFilter> held(filter);
    return held ? QString::fromStdWString(held->ToString()) : QString();
}

} // namespace

FeatureSet::FeatureSet(std::shared_ptr<zyl::api::FeatureSet> set) : m_set(std::move(set)) {}

FeatureSet::~FeatureSet() = default;

// Reads the whole array even after a bad element, so ids grows by exactly its length. The array
// [7, "12", "x", -3] appends 7, 12, 0 and -3 and answers false because of the -3.
bool FeatureSet::ConvertToInts(const QScriptValue& value, std::vector<int64_t>& ids)
{
    if (!value.isArray())
        return false;
    bool allValid = true;
    const quint32 length = value.property(QStringLiteral("length")).toUInt32();
    for (quint32 i = 0; i < length; ++i) {
        const QScriptValue element = value.property(i);
        int64_t id = 0;
        if (element.isNumber()) {
            id = qscriptvalue_cast<Int64>(element).value;
        } else {
            // A text such as "12" has a number in its variant and is taken; a hole in the array or
            // a text such as "x" leaves ok false and becomes 0, which keeps the positions of ids
            // and elements in step.
            bool ok = false;
            const qlonglong fromVariant = element.toVariant().toLongLong(&ok);
            id = ok ? fromVariant : 0;
        }
        ids.push_back(id);
        // Once false, allValid stays false. An element that became 0 passes this test; only a
        // negative id fails the call.
        allValid = allValid && id >= 0;
    }
    return allValid;
}

int FeatureSet::GetClassID() const
{
    return m_set->getClassID();
}

void FeatureSet::CombineFeature(Enums::OperationType op, Int64 featureID)
{
    if (!Enums::IsValidEnum(op)) {
        ThrowTypeError(QStringLiteral("CombineFeature"), {QStringLiteral("(zyl.Enums.OperationType, Int64)")});
        return;
    }
    GuardScriptCall(currentContext(), [&] { m_set->combineFeature(ToCore(op), featureID.value); });
}

void FeatureSet::CombineFeatures(Enums::OperationType op, QScriptValue featureIDs)
{
    std::vector<int64_t> ids;
    // Nothing is combined unless the whole array passes: [4, -1] raises the type error, and 4 does
    // not reach the core set either. The ids read so far go with the local vector.
    if (!ConvertToInts(featureIDs, ids) || !Enums::IsValidEnum(op)) {
        ThrowTypeError(QStringLiteral("CombineFeatures"),
                       {QStringLiteral("(zyl.Enums.OperationType, unsigned int array[])")});
        return;
    }
    FeedFromContainer<int64_t, std::vector<int64_t>> feed(ids);
    GuardScriptCall(currentContext(), [&] { m_set->combineFeatures(ToCore(op), feed); });
}

void FeatureSet::CombineExtent(Enums::OperationType op, BBox2d* extent, Enums::VexaSpatialOperation spatialOp)
{
    // The null test has to come first, because the core call below reads extent->value().
    if (!extent || !Enums::IsValidEnum(op) || !Enums::IsValidEnum(spatialOp)) {
        ThrowTypeError(QStringLiteral("CombineExtent"),
                       {QStringLiteral("(zyl.Enums.OperationType, BBox2d, zyl.Enums.VexaSpatialOperations)")});
        return;
    }
    GuardScriptCall(currentContext(), [&] { m_set->combineExtent(ToCore(op), extent->value(), ToCore(spatialOp)); });
}

bool FilterFitsClassOrFail(QScriptEngine* engine, const zyl::Database& database, int classID, VexaFilter* filter)
{
    // No filter has no misfits, so the core is not asked and the caller goes on to combine with
    // null.
    if (!filter)
        return true;
    // filterFits writes each misfit into this list through the adapter. Misfits A and B end the
    // error text as "A; B". The text names CombineFilter because the slots of that name in both
    // classes are the callers.
    QStringList misfits;
    zyl::EnumerateIntoQStringPushBackContainer<QStringList> into(misfits);
    if (zyl::api::FeatureSet::filterFits(database, classID, filter, into))
        return true;
    FailCall(engine, Failing::ByError,
             QStringLiteral("CombineFilter: the filter selects nothing of its class: ") +
                 misfits.join(QStringLiteral("; ")));
    return false;
}

void FeatureSet::CombineFilter(Enums::OperationType op, QString filter)
{
    if (!Enums::IsValidEnum(op)) {
        ThrowTypeError(QStringLiteral("CombineFilter"), {QStringLiteral("(zyl.Enums.OperationType, Filter)")});
        return;
    }
    // A text the parser rejects leaves the set as it was and reaches the
    // script as the parser's error.
    GuardScriptCall(currentContext(), [&] {
        const std::wstring text = filter.toStdWString();
        VexaPtr<VexaFilter> parsed(VexaFilter::Parse(text.c_str()));
        // Parsing and testing both come before the set is changed. When the test fails, the error
        // is already raised and the lambda just ends. parsed keeps its reference until after
        // combineFilter has returned.
        if (FilterFitsClassOrFail(engine(), *m_set->getDatabase(), m_set->getClassID(), parsed.get()))
            m_set->combineFilter(ToCore(op), parsed.get());
    });
}

void FeatureSet::Invert()
{
    GuardScriptCall(currentContext(), [&] { m_set->invert(); });
}

void FeatureSet::Clear()
{
    GuardScriptCall(currentContext(), [&] { m_set->clear(); });
}

void FeatureSet::AddAllFeatures()
{
    GuardScriptCall(currentContext(), [&] { m_set->addAllFeatures(); });
}

QString FeatureSet::GetFilter()
{
    // getFilter hands over a reference, which FilterText releases once the text is made. Both
    // steps run inside the guard.
    return GuardScriptCall(currentContext(), QString(), [&] { return FilterText(m_set->getFilter(true)); });
}

bool FeatureSet::QueryIsEmpty()
{
    // A failed query answers false as well, so false means "not empty" only when no script error
    // was raised.
    return GuardScriptCall(currentContext(), false, [&] { return m_set->queryIsEmpty(); });
}

bool FeatureSet::QueryContains(Int64 featureID)
{
    return GuardScriptCall(currentContext(), false, [&] { return m_set->queryContains(featureID.value); });
}

bool FeatureSet::QueryContainsOnly(Int64 featureID)
{
    return GuardScriptCall(currentContext(), false, [&] { return m_set->queryContainsOnly(featureID.value); });
}

Int64 FeatureSet::QueryCount()
{
    return GuardScriptCall(currentContext(), Int64(0), [&] { return Int64(m_set->queryCount(-1)); });
}

// An array is tried first and gets the ids appended; anything else must be a function. Only the
// function can fail in script code, so only that branch carries an error text.
Int64 FeatureSet::QueryFeatureIDs(QScriptValue target)
{
    if (target.isArray()) {
        EnumerateAdapterIDs<int64_t> adapter(target);
        return GuardScriptCall(currentContext(), Int64(0), [&] { return Int64(m_set->queryFeatureIDs(adapter, -1)); });
    }
    if (!target.isFunction()) {
        ThrowTypeError(QStringLiteral("QueryFeatureIDs"),
                       {QStringLiteral("(Int64 array[])"), QStringLiteral("(function(Int64))")});
        return 0;
    }
    // error is declared ahead of callback, which holds its address, and so outlives it. A failure
    // in the script function is kept here while the core is still enumerating, and is raised only
    // after the core has returned.
    QString error;
    EnumerateCallback<int64_t, Int64> callback(engine(), target, &error);
    const Int64 count =
        GuardScriptCall(currentContext(), Int64(0), [&] { return Int64(m_set->queryFeatureIDs(callback, -1)); });
    if (!error.isEmpty()) {
        ThrowError(error);
        return 0;
    }
    return count;
}

Int64 FeatureSet::QueryFeatures(QScriptValue callback)
{
    if (!callback.isFunction()) {
        ThrowTypeError(QStringLiteral("QueryFeatures"), {QStringLiteral("(function(VexaRow, int))")});
        return 0;
    }
    QString error;
    // Declared outside the block so that the count outlives the row adapter; the error text must
    // outlive it as well.
    Int64 count = 0;
    {
        // The row objects are detached when the adapter goes, before the
        // error reaches the script.
        EnumerateRowCallback rows(engine(), callback, &error);
        count = GuardScriptCall(currentContext(), Int64(0), [&] { return Int64(m_set->queryFeatures(rows, -1)); });
    }
    // An error in the script function outweighs the count: after a throw in the third row the
    // script gets the error and 0, not the number of rows seen.
    if (!error.isEmpty()) {
        ThrowError(error);
        return 0;
    }
    return count;
}

BBox2d* FeatureSet::QueryExtent()
{
    // Each call allocates a new box and this object keeps no pointer to it; a failed query answers
    // null.
    return GuardScriptCall(currentContext(), static_cast<BBox2d*>(nullptr),
                           [&] { return new BBox2d(m_set->queryExtent()); });
}

void FeatureSet::QueryRefresh()
{
    m_set->queryRefresh();
}

QString FeatureSet::ToString()
{
    return GuardScriptCall(currentContext(), QString(), [&] {
        VexaPtr<VexaFilter> filter(m_set->getFilter(true));
        // Unlike GetFilter, which answers "" here, this text always says something about a set
        // without a filter.
        if (!filter)
            return QStringLiteral("<Empty set>");
        return QStringLiteral("Set: ") + QString::fromStdWString(filter->ToString());
    });
}

} // namespace js
} // namespace vlmr
