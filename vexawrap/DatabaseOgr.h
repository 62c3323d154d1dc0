#pragma once

#include "vexawrap_export.h"

#include "Database.h"

class GDALDataset;

namespace vexa {

// A database over one vector data source that GDAL/OGR opens (any driver),
// with one TableOgr per layer. The schema is "OGRDefaultSchema"; each table
// has the feature id as column 0, the (first) geometry as column 1 and the
// layer's fields from column 2 on. The provider name is the GDAL driver's.
// Like every connection it belongs to one thread at a time.
class VEXAWRAP_EXPORT DatabaseOgr : public Database
{
public:
    // Registers GDAL's drivers once per process.
    DatabaseOgr();
    ~DatabaseOgr() override;

    // Opens the connection text as a GDAL data source name; the provider
    // and configuration texts are not used.
    bool Connect(wchar_t const* connection, wchar_t const* provider, wchar_t const* configuration,
                 bool readOnly, bool loadSchema) override;
    void Disconnect() override;
    // Not supported: reports and gives false.
    bool SetSchema(DatabaseDef const& def) override;
    // Not supported: null.
    Table* DuplicateTable(Table* table) override;
    void DestroyTable(Table* table) override;

    GDALDataset* DataSource() const { return m_dataSource; }

private:
    void BuildSchema();

    GDALDataset* m_dataSource;
};

} // namespace vexa
