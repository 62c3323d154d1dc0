#pragma once

#include "../VexaIUpdate.h"
#include "../VexaPtr.h"
#include "SqliteConnection.h"
#include "SqliteValues.h"

#include <string>
#include <vector>

namespace vexasqlite {

// How a property's value shapes the statements of a compare-and-write.
enum class CompareShape : char;

class SqliteUpdate : public VexaIUpdate {
public:
    explicit SqliteUpdate(SqliteConnection* c) : m_conn(VexaPtr<SqliteConnection>::Share(c)) {}
    ~SqliteUpdate() override;

    int64_t Execute() override;
    bool CanCompareAndWrite() const override { return true; }

private:
    // The statements of a compare-and-write, made for one class, set of
    // properties and shapes of their values and kept for the next rows
    // that share them (an import compares row by row).
    struct ComparePlan {
        uint64_t schemaVersion = 0;
        std::wstring className;
        std::vector<int> props;
        std::vector<CompareShape> shapes;
        std::string probe; // whether the row is there and a compared value differs
        std::string write; // every value
        std::string get;   // the compared values, where comparing in SQL is inexact
        std::string rest;  // the values aside, or whether the row is there
    };
    void MakePlan(Class const& cls);
    int64_t CompareAndWrite(Class const& cls, std::vector<int> const& props, std::vector<vexadata::Cell>& cells,
                            double const* box, bool geometryChanged);

    VexaPtr<SqliteConnection> m_conn;
    // The properties of the last Execute, their values as stored and the
    // kinds of the values.
    std::vector<int> m_props;
    std::vector<vexadata::Cell> m_cells;
    std::vector<LiteralKind> m_kinds;
    ComparePlan m_plan;
};

} // namespace vexasqlite
