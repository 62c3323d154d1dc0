#pragma once

#include <memory>
#include <string>

#include "OdbcDataStore.h"
#include "VexawrapFwd.h"
#include "pvcore_export.h"

namespace zyl {

// Builds the configuration document that lets a "Tesmo.ODBC" connection
// serve tables with coordinate columns as point feature classes. Set the
// data store's connection string, Connect (the tables become layers with
// their coordinate columns guessed), select layers and pick columns through
// the data store, then Generate the document, as often as wanted. The
// connection comes from the connection pool and goes back to it at the end.
class PVCORE_EXPORT OdbcConfiguration {
public:
    OdbcConfiguration();
    OdbcConfiguration(const OdbcConfiguration&) = delete;
    OdbcConfiguration& operator=(const OdbcConfiguration&) = delete;
    virtual ~OdbcConfiguration();

    std::shared_ptr<OdbcDataStore> DataStore() { return m_dataStore; }

    // Connects and appends every table of the data source as a layer (a
    // second call appends them again). False when no connection is made.
    virtual bool Connect();
    // The document with every selected layer whose X and Y columns are
    // chosen; empty without a connection or when it cannot be written.
    virtual std::wstring Generate();

private:
    bool CreateVexaConnection();
    bool InitializeLayers();
    void IterateSchema(const vexa::DatabaseDef& db);

    vexa::Database* m_database;
    std::shared_ptr<OdbcDataStore> m_dataStore;
};

} // namespace zyl
