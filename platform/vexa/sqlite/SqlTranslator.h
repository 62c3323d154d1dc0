#pragma once

// Filters and expressions as parameterised SQL for the SQLite provider
// (internal). Literals become "?" with their value in the parameter list;
// identifiers are checked against the class and quoted. A filter is split at
// its top-level ANDs: conditions SQL cannot express (unknown functions,
// distance conditions, parameters) stay behind as the residual filter that the
// reader evaluates in memory.

#include "../data/Cell.h"

#include <string>
#include <vector>

class VexaExpression;
class VexaFilter;

namespace vexasqlite {

struct Class;

struct SqlFilter {
    std::string where; // empty: no condition
    std::vector<vexadata::Cell> params;
    VexaFilter* residual = nullptr; // one reference, or null

    SqlFilter() = default;
    SqlFilter(SqlFilter&& o) noexcept;
    SqlFilter& operator=(SqlFilter&&) = delete;
    SqlFilter(SqlFilter const&) = delete;
    ~SqlFilter();
};

// Throws a VexaException for a property the class does not have.
SqlFilter TranslateFilter(VexaFilter* filter, Class const& cls);
// False when SQL cannot express the expression.
bool TranslateExpression(VexaExpression* expr, Class const& cls, std::string& sql, std::vector<vexadata::Cell>& params);

} // namespace vexasqlite
