#pragma once

// Evaluates a filter or an expression on the current row of a cell reader
// (internal): the part of a filter that a store cannot run itself. SQL
// semantics: a comparison with null is unknown, and unknown does not match.
// Spatial conditions run through GEOS.

#include "Cell.h"

#include <vector>

class VexaExpression;
class VexaFilter;

namespace vexadata {

class CellReader;

class FilterEvaluator {
public:
    explicit FilterEvaluator(VexaFilter* filter) : m_filter(filter) {}
    // Throws a VexaException for what it cannot evaluate (unknown property
    // or function, parameters, aggregates).
    bool Matches(CellReader& row);

    static Cell Evaluate(VexaExpression* expr, CellReader& row);

    // The functions that Matches and Evaluate run, as every connection
    // offers them (maxArguments -1: any number).
    struct Function {
        wchar_t const* name;
        wchar_t const* description;
        int minArguments;
        int maxArguments;
    };
    static std::vector<Function> const& Functions();

private:
    VexaFilter* m_filter;
};

} // namespace vexadata
