#include "OgrSelectAggregates.h"

#include "../VexaComputedIdentifier.h"
#include "../VexaExpressionCollection.h"
#include "../VexaFunction.h"
#include "../VexaIdentifierCollection.h"
#include "../VexaText.h"
#include "../data/MemoryReader.h"
#include "../data/ReaderAggregates.h"

#include "OgrLayers.h"
#include "OgrReader.h"

namespace vexaogr {

OgrSelectAggregates::~OgrSelectAggregates() = default;

namespace {

// True when every identifier is a plain Count() (no argument).
bool OnlyCounts(VexaIdentifierCollection* properties)
{
    if (!properties || properties->GetCount() == 0)
        return false;
    for (int i = 0; i < properties->GetCount(); ++i) {
        VexaPtr<VexaIdentifier> id(properties->GetItem(i));
        auto* computed = dynamic_cast<VexaComputedIdentifier*>(id.get());
        VexaPtr<VexaExpression> e(computed ? computed->GetExpression() : nullptr);
        auto* f = dynamic_cast<VexaFunction*>(e.get());
        VexaPtr<VexaExpressionCollection> args(f ? f->GetArguments() : nullptr);
        if (!f || vexatext::Lower(f->GetName()) != L"count" || (args && args->GetCount() != 0))
            return false;
    }
    return true;
}

} // namespace

VexaIDataReader* OgrSelectAggregates::Execute()
{
    // The number of all features is asked before every import (for its
    // progress): the driver knows it (a GeoPackage's contents table, a
    // shape file's header) or counts without making features, where
    // reading every feature through the reader converted each geometry.
    if (!m_filter && OnlyCounts(m_properties)) {
        GDALDatasetH ds = m_conn->OpenDataset();
        GIntBig count = -1;
        try {
            count = OGR_L_GetFeatureCount(FindLayer(ds, m_className), TRUE);
        } catch (...) {
            GDALClose(ds);
            throw;
        }
        GDALClose(ds);
        if (count >= 0) {
            std::vector<vexadata::Column> columns;
            std::vector<vexadata::Cell> row;
            for (int i = 0; i < m_properties->GetCount(); ++i) {
                VexaPtr<VexaIdentifier> id(m_properties->GetItem(i));
                vexadata::Column c;
                c.name = id->GetName();
                c.dataType = VexaDataType_Int64;
                columns.push_back(c);
                row.push_back(vexadata::Cell::OfInt(count));
            }
            std::vector<std::vector<vexadata::Cell>> rows;
            rows.push_back(std::move(row));
            return vexadata::MemoryReader::Create(std::move(columns), std::move(rows));
        }
    }
    return vexadata::AggregateRows(m_properties,
                                   [&] { return OpenReader(m_conn.get(), m_className, m_filter, nullptr); });
}

} // namespace vexaogr
