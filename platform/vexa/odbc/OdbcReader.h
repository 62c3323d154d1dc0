#pragma once

#include "../VexaPtr.h"
#include "../data/CellReader.h"
#include "OdbcConnection.h"
#include "OdbcHandle.h"

#include <memory>
#include <string>
#include <vector>

class VexaIdentifierCollection;

namespace vexaodbc {

// A feature reader over one SELECT statement of its own.
class OdbcReader : public vexadata::CellReader {
public:
    // How a statement column is fetched.
    enum class Fetch { Integer, Real, Text, DateTime, Bytes };
    // How a reader column is made of statement columns (0-based indexes).
    struct Source {
        enum Kind { Null, Column, Point } kind = Null;
        int column = -1;
        int x = -1, y = -1, z = -1;
    };

    // A reader over the class ("Class", ":Class", "Schema:Class") for a
    // filter and a property list (null or empty: all properties); throws
    // when the class or a property is unknown.
    static OdbcReader* Open(OdbcConnection* conn, std::wstring const& className, VexaFilter* filter,
                            VexaIdentifierCollection* properties);

    // Runs the statement; throws with the data source's message (passwords
    // masked) when it fails.
    OdbcReader(OdbcConnection* conn, std::string const& sql, std::vector<Fetch> fetch, std::vector<Source> sources,
               std::vector<vexadata::Column> columns, VexaClassDefinition* def, VexaFilter* residual, int visible,
               std::wstring const& className);
    ~OdbcReader() override;

protected:
    bool FetchRow() override;
    void CloseSource() override;

private:
    vexadata::Cell Get(SQLUSMALLINT column, Fetch fetch);

    VexaPtr<OdbcConnection> m_conn;
    std::unique_ptr<OdbcHandle> m_stmt;
    std::vector<Fetch> m_fetch;
    std::vector<Source> m_sources;
    std::vector<vexadata::Cell> m_raw;
    std::wstring m_className;
};

} // namespace vexaodbc
