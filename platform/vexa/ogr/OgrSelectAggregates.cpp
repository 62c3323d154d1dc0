#include "OgrSelectAggregates.h"

#include "../VexaComputedIdentifier.h"
#include "../VexaException.h"
#include "../VexaExpressionCollection.h"
#include "../VexaFunction.h"
#include "../VexaIdentifierCollection.h"
#include "../VgfModel.h"
#include "../data/MemoryReader.h"
#include "../sqlite/SqliteFunctions.h"
#include "OgrLayers.h"
#include "OgrReader.h"

#include <algorithm>
#include <array>
#include <cwctype>

namespace vexaogr {

using vexadata::Cell;
using vexadata::Column;

OgrSelectAggregates::~OgrSelectAggregates() = default;

VexaIDataReader* OgrSelectAggregates::Execute()
{
    struct Agg {
        bool count;
        std::wstring arg;
    };
    std::vector<Agg> aggs;
    std::vector<Column> columns;
    for (int i = 0; i < m_properties->GetCount(); ++i) {
        VexaPtr<VexaIdentifier> id(m_properties->GetItem(i));
        auto* computed = dynamic_cast<VexaComputedIdentifier*>(id.get());
        VexaPtr<VexaExpression> e(computed ? computed->GetExpression() : nullptr);
        auto* f = dynamic_cast<VexaFunction*>(e.get());
        std::wstring name = f ? f->GetName() : L"";
        for (auto& ch : name)
            ch = static_cast<wchar_t>(std::towlower(ch));
        VexaPtr<VexaExpressionCollection> args(f ? f->GetArguments() : nullptr);
        Agg a{name == L"count", L""};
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
    VexaPtr<OgrReader> reader(OpenReader(m_conn.get(), m_className, m_filter, nullptr));
    std::vector<int64_t> counts(aggs.size(), 0);
    std::vector<std::array<double, 4>> boxes(aggs.size());
    std::vector<bool> any(aggs.size(), false);
    while (reader->ReadNext()) {
        for (size_t i = 0; i < aggs.size(); ++i) {
            int const index = aggs[i].arg.empty() ? -1 : reader->GetPropertyIndex(aggs[i].arg.c_str());
            if (!aggs[i].arg.empty() && index < 0)
                throw VexaException::Create((L"Unknown property '" + aggs[i].arg + L"'.").c_str());
            if (aggs[i].count) {
                if (index < 0 || !reader->IsNull(index))
                    ++counts[i];
                continue;
            }
            if (reader->IsNull(index))
                continue;
            int n = 0;
            uint8_t const* bytes = reader->GetGeometry(index, &n);
            double b[4];
            if (!vgf::Bounds(vgf::Decode(bytes, size_t(n)), b))
                continue;
            if (!any[i])
                boxes[i] = {b[0], b[1], b[2], b[3]};
            else
                boxes[i] = {std::min(boxes[i][0], b[0]), std::min(boxes[i][1], b[1]),
                            std::max(boxes[i][2], b[2]), std::max(boxes[i][3], b[3])};
            any[i] = true;
        }
    }
    std::vector<Cell> row;
    for (size_t i = 0; i < aggs.size(); ++i) {
        if (aggs[i].count)
            row.push_back(Cell::OfInt(counts[i]));
        else if (any[i])
            row.push_back(Cell::OfBytes(Cell::Vgf, vexasqlite::BoxPolygon(boxes[i].data())));
        else
            row.push_back(Cell());
    }
    std::vector<std::vector<Cell>> rows;
    rows.push_back(std::move(row));
    return vexadata::MemoryReader::Create(std::move(columns), std::move(rows));
}

}  // namespace vexaogr
