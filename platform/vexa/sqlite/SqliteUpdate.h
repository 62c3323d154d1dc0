#pragma once

#include "../VexaIUpdate.h"
#include "../VexaPtr.h"
#include "SqliteConnection.h"

namespace vexasqlite {

class SqliteUpdate : public VexaIUpdate {
public:
    explicit SqliteUpdate(SqliteConnection* c) : m_conn(VexaPtr<SqliteConnection>::Share(c)) {}
    ~SqliteUpdate() override;

    int64_t Execute() override;
    bool CanCompareAndWrite() const override { return true; }

private:
    int64_t CompareAndWrite(Class const& cls, std::vector<int> const& props, std::vector<vexadata::Cell>& cells,
                            double const* box, bool geometryChanged);

    VexaPtr<SqliteConnection> m_conn;
};

}  // namespace vexasqlite
