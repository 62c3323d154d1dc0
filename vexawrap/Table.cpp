/*
 * Supplies the parts of a table that need no knowledge of the backend: error recording, comparison
 * around an update, and statistics computed by reading rows. The statistics narrow the desired
 * fields to one column, run the backend's filtered query and walk it with Next, then restore all
 * fields through a guard. They therefore use the table's one current row and replace a query the
 * caller had open.
 */
#include "Table.h"

#include "ReportError.h"
#include "Row.h"
#include "TableDef.h"
#include "Vgf.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <memory>
#include <vector>

namespace vexa {

namespace {

// Resets the desired fields when a scan ends, also by an exception.
class DesiredFieldsReset {
public:
    explicit DesiredFieldsReset(Table& table) : m_table(table) {}
    // The cast picks the overload taking column positions; a bare nullptr would fit the flags
    // overload equally well.
    ~DesiredFieldsReset() { m_table.SetDesiredFields(static_cast<int const*>(nullptr), 0); }

private:
    Table& m_table;
};

} // namespace

Table::Table() : m_def(nullptr) {}

Table::~Table() = default;

void Table::SetError(std::wstring const& message) const
{
    // The text must not be empty, because Failed judges by whether m_error has content.
    m_error = message.empty() ? std::wstring(L"unknown error") : message;
    ReportError(m_error.c_str());
}

void Table::BeginWrite() {}

void Table::CommitWrite() {}

bool Table::UpdateIfChanged(Row const& row, int64_t id, std::vector<int> const& notCompared, bool* changed)
{
    // The record as stored before and after; both are read back from the
    // store, so equal values have equal kinds.
    auto stored = [&]() {
        std::unique_ptr<Row> copy;
        // The row must be copied before EndQuery, as it is only the table's current row; copying
        // also fetches every column that is still undefined.
        if (Row const* current = Query(id))
            copy = std::make_unique<Row>(*current);
        EndQuery();
        return copy;
    };
    std::unique_ptr<Row> const before = stored();
    // On failure *changed is left untouched, so callers must look at the result first.
    if (!Update(row, id))
        return false;
    if (!changed)
        return true;
    std::unique_ptr<Row> const after = stored();
    bool same = before && after;
    for (int i = 0; same && i < Def().ColumnCount(); ++i) {
        if (std::find(notCompared.begin(), notCompared.end(), i) != notCompared.end())
            continue;
        Value const& x = (*before)[i];
        Value const& y = (*after)[i];
        // An undefined value equals only another undefined one; the values themselves are compared
        // once both sides agree on that.
        same = x.IsValid() == y.IsValid() && !(x != y);
    }
    *changed = !same;
    return true;
}

bool Table::IsEmpty(VexaFilter* filter)
{
    // An unknown count (-1) is not 0, so a table that cannot be counted is reported as not empty.
    return GetRowCount(filter, false) == 0;
}

void Table::SetDesiredFields(bool const* flags, int n)
{
    std::vector<int> columns;
    if (flags)
        for (int i = 0; i < n; ++i)
            if (flags[i])
                columns.push_back(i);
    // Flags that are all false ask for all columns, just as null flags do; there is no way to ask
    // for none.
    if (columns.empty())
        SetDesiredFields(static_cast<int const*>(nullptr), 0);
    else
        SetDesiredFields(columns.data(), static_cast<int>(columns.size()));
}

template <class Visit>
bool Table::ScanColumn(wchar_t const* column, VexaFilter* filter, Visit visit)
{
    int index = m_def->IndexOf(column);
    if (index < 0)
        return false;
    // The fields are chosen before the query is opened, and the guard then resets them on each way
    // out, including an exception from visit.
    SetDesiredFields(&index, 1);
    DesiredFieldsReset reset(*this);
    Query(filter, nullptr, true);
    while (Row const* row = Next())
        visit((*row)[index]);
    return true;
}

void Table::GetExtent(double* const box, VexaFilter* filter)
{
    // This inverted box is also the result when there is no geometry column or no usable geometry.
    // The first real box replaces all four numbers through min and max.
    box[0] = DBL_MAX;
    box[1] = DBL_MAX;
    box[2] = -DBL_MAX;
    box[3] = -DBL_MAX;
    if (!m_def->HasGeom())
        return;
    int index = m_def->IndexOfGeom();
    SetDesiredFields(&index, 1);
    DesiredFieldsReset reset(*this);
    Query(filter, nullptr, true);
    try {
        while (Row const* row = Next()) {
            Value const& v = (*row)[index];
            if (!v.AsBlob() || v.BlobLen() <= 0)
                continue;
            double b[4];
            VgfBBox(v.AsBlob(), v.BlobLen(), b);
            // An inverted box means the geometry has no extent, so it must not take part in the
            // union.
            if (b[0] > b[2] || b[1] > b[3])
                continue;
            box[0] = std::min(box[0], b[0]);
            box[1] = std::min(box[1], b[1]);
            box[2] = std::max(box[2], b[2]);
            box[3] = std::max(box[3], b[3]);
        }
    } catch (...) {
        EndQuery(); // a broken geometry ends the scan; the error goes on
        throw;
    }
    EndQuery();
}

void Table::GetMinMax(Value& min, Value& max, wchar_t const* column, VexaFilter* filter)
{
    min.Reset();
    max.Reset();
    bool first = true;
    ScanColumn(column, filter, [&](Value const& v) {
        if (v.IsNull())
            return;
        // The first value that is not null sets both ends, so each later one can exceed at most
        // one of them. Without such a value both stay reset.
        if (first) {
            min.CopyFrom(v);
            max.CopyFrom(v);
            first = false;
        } else if (v < min) {
            min.CopyFrom(v);
        } else if (max < v) {
            max.CopyFrom(v);
        }
    });
}

void Table::GetDistinctValues(std::set<Value>& values, wchar_t const* column, bool keepNulls, VexaFilter* filter)
{
    ScanColumn(column, filter, [&](Value const& v) {
        if (v.IsNull() && !keepNulls)
            return;
        values.insert(v); // the set holds a deep copy
    });
}

void Table::GetStats(double& variance, double& mean, wchar_t const* column, VexaFilter* filter)
{
    variance = 0.0;
    mean = 0.0;
    double m2 = 0.0;
    int64_t n = 0;
    ScanColumn(column, filter, [&](Value const& v) {
        if (v.IsNull())
            return;
        double x = v.AsReal();
        ++n;
        // A running update that needs neither a second pass nor the stored values. For 2, 4, 6 the
        // mean goes 2, 3, 4 and m2 goes 0, 2, 8, so the variance is 8 / 2 = 4. The factor d uses
        // the mean before the update and the other factor the mean after it; the order of these
        // lines matters.
        double d = x - mean;
        mean += d / static_cast<double>(n);
        m2 += (x - mean) * d;
    });
    // A single value has no sample variance, and 0 avoids dividing by zero.
    variance = n < 2 ? 0.0 : m2 / static_cast<double>(n - 1);
}

void Table::GetMedian(Value& median, wchar_t const* column, VexaFilter* filter)
{
    std::vector<double> xs;
    bool allIntegers = true;
    bool isColumn = ScanColumn(column, filter, [&](Value const& v) {
        if (v.IsNull())
            return;
        xs.push_back(v.AsReal());
        if (v.Type() != Value::TypeInt)
            allIntegers = false;
    });
    if (!isColumn || xs.empty())
        return; // no value: the median stays as it was
    size_t mid = xs.size() / 2;
    // Only the element at mid gets its sorted place, with nothing larger before it, which is
    // cheaper than a full sort. For an even count the lower middle is then the largest of the
    // front part: 1, 2, 3, 4 gives 3 and 2, so 2.5.
    std::nth_element(xs.begin(), xs.begin() + static_cast<std::ptrdiff_t>(mid), xs.end());
    double m = xs[mid];
    if (xs.size() % 2 == 0) {
        double lower = *std::max_element(xs.begin(), xs.begin() + static_cast<std::ptrdiff_t>(mid));
        m = (lower + m) / 2.0;
    }
    // The result is an integer only if all inputs were and the median is whole: 1 and 3 give the
    // integer 2, while 1 and 2 give the real 1.5.
    if (allIntegers && std::floor(m) == m)
        median.Reset(static_cast<int64_t>(m));
    else
        median.Reset(m);
}

} // namespace vexa
