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
class VEXAWRAP_EXPORT DatabaseOgr : public Database {
public:
    // Registers GDAL's drivers once per process.
    DatabaseOgr();
    ~DatabaseOgr() override;

    // Opens the connection text as a GDAL data source name; the provider
    // and configuration texts are not used. The data source is always
    // opened read-only first, so that reading never changes a user's file
    // (GDAL's update mode may rewrite a GeoPackage's triggers, for one);
    // without the read-only flag it is opened again for update at the first
    // write (OpenForUpdate). With the flag every write fails.
    bool Connect(wchar_t const* connection, wchar_t const* provider, wchar_t const* configuration, bool readOnly,
                 bool loadSchema) override;
    void Disconnect() override;
    // Not supported: reports and gives false.
    bool SetSchema(DatabaseDef const& def) override;
    // Not supported: null.
    Table* DuplicateTable(Table* table) override;
    void DestroyTable(Table* table) override;
    // A data source transaction (opened for update first); drivers without
    // transactions (shape files) refuse.
    bool BeginTransaction() override;
    bool CommitTransaction() override;
    bool RollbackTransaction() override;
    bool InTransaction() const override { return m_transaction; }

    GDALDataset* DataSource() const { return m_dataSource; }

    // Reopens the data source for update (once) and points every table at
    // its layer in the new one; open queries start again from their first
    // row. False (reported) when the database was connected read-only or
    // GDAL cannot open the source for update; the read-only source stays.
    bool OpenForUpdate();
    bool IsOpenForUpdate() const { return m_forUpdate; }

private:
    void BuildSchema();

    GDALDataset* m_dataSource;
    // The caller allowed writes (Connect without the read-only flag).
    bool m_writable;
    bool m_forUpdate;
    bool m_transaction = false;
};

} // namespace vexa
