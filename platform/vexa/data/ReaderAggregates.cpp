/*
 * Computes counts and spatial extents by reading a feature reader to its end, and returns them as
 * a MemoryReader with a single row. A first pass over the property list checks it and builds aggs
 * and columns side by side; open is called after that, so a list that is refused opens no reader.
 * The counts, the extents and the result cells all share the index of aggs.
 */
#include "ReaderAggregates.h"

#include "../VexaComputedIdentifier.h"
#include "../VexaException.h"
#include "../VexaExpressionCollection.h"
#include "../VexaFunction.h"
#include "../VexaIFeatureReader.h"
#include "../VexaIdentifierCollection.h"
#include "../VexaPtr.h"
#include "../VexaText.h"
#include "../sqlite/SqliteFunctions.h"
#include "MemoryReader.h"

namespace vexadata {

VexaIDataReader* AggregateRows(VexaIdentifierCollection* properties, std::function<VexaIFeatureReader*()> const& open)
{
    struct Agg {
        bool count;
        std::wstring arg;
    };
    std::vector<Agg> aggs;
    std::vector<Column> columns;
    for (int i = 0; i < properties->GetCount(); ++i) {
        VexaPtr<VexaIdentifier> id(properties->GetItem(i));
        // A plain identifier gives no function, leaves name empty and is refused below.
        auto* computed = dynamic_cast<VexaComputedIdentifier*>(id.get());
        VexaPtr<VexaExpression> e(computed ? computed->GetExpression() : nullptr);
        auto* f = dynamic_cast<VexaFunction*>(e.get());
        std::wstring const name = f ? vexatext::Lower(f->GetName()) : L"";
        VexaPtr<VexaExpressionCollection> args(f ? f->GetArguments() : nullptr);
        Agg a{name == L"count", L""};
        // An argument that is no identifier leaves arg empty: Count then takes all rows, while
        // SpatialExtents is refused.
        if (args && args->GetCount() == 1) {
            VexaPtr<VexaExpression> arg(args->GetItem(0));
            if (auto* pid = dynamic_cast<VexaIdentifier*>(arg.get()))
                a.arg = pid->GetName();
        }
        if (!(a.count || (name == L"spatialextents" && !a.arg.empty())))
            throw VexaException::Create(
                (L"'" + std::wstring(id->GetName()) + L"': this provider computes Count() and SpatialExtents() only.")
                    .c_str());
        Column c;
        c.name = id->GetName();
        if (a.count)
            c.dataType = VexaDataType_Int64;
        else
            c.propertyType = VexaPropertyType_GeometricProperty;
        columns.push_back(c);
        aggs.push_back(a);
    }
    VexaPtr<VexaIFeatureReader> reader(open());
    std::vector<int64_t> counts(aggs.size(), 0);
    std::vector<vexasqlite::Extent> extents(aggs.size(), vexasqlite::Extent{});
    while (reader->ReadNext()) {
        for (size_t i = 0; i < aggs.size(); ++i) {
            int const index = aggs[i].arg.empty() ? -1 : reader->GetPropertyIndex(aggs[i].arg.c_str());
            if (!aggs[i].arg.empty() && index < 0)
                throw VexaException::Create((L"Unknown property '" + aggs[i].arg + L"'.").c_str());
            if (aggs[i].count) {
                // Count() takes every row, Count(p) those where p has a value: 4, null, 7 give 3
                // and 2.
                if (index < 0 || !reader->IsNull(index))
                    ++counts[i];
                continue;
            }
            // The index is valid here, since an extent without an argument was refused before the
            // reader was opened.
            if (reader->IsNull(index))
                continue;
            int n = 0;
            uint8_t const* bytes = reader->GetGeometry(index, &n);
            extents[i].AddVgf(bytes, size_t(n));
        }
    }
    std::vector<Cell> row;
    for (size_t i = 0; i < aggs.size(); ++i) {
        // Without rows a count is 0, but an extent that met no geometry is null.
        if (aggs[i].count)
            row.push_back(Cell::OfInt(counts[i]));
        else if (extents[i].any)
            row.push_back(Cell::OfBytes(Cell::Vgf, vexasqlite::BoxPolygon(extents[i].box)));
        else
            row.push_back(Cell());
    }
    std::vector<std::vector<Cell>> rows;
    rows.push_back(std::move(row));
    return vexadata::MemoryReader::Create(std::move(columns), std::move(rows));
}

} // namespace vexadata
