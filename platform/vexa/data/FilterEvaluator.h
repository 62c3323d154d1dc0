#pragma once

// Evaluates a filter or an expression on the current row of a cell reader
// (internal): the part of a filter that a store cannot run itself. SQL
// semantics: a comparison with null is unknown, and unknown does not match.
// Spatial conditions run through GEOS.

#include "Cell.h"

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

private:
    VexaFilter* m_filter;
};

}  // namespace vexadata
