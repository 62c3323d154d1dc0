#pragma once

#include "pvcitymodelbase_export.h"

namespace zyl {

class TriangleMesh;

// Edge-collapse simplification of an indexed mesh ordered by a quadric
// error. A collapse merges one vertex into a neighbour that keeps its own
// position; boundary vertices never take part.
class PVCITYMODELBASE_EXPORT TriangleMeshSimplifier {
public:
    // Collapses edges, cheapest first, until the cheapest remaining collapse
    // costs more than maxError. The cost of a collapse is the error of the
    // merged quadric at the position that stays. True when at least one
    // collapse was made: output's indices and per-vertex attributes (not
    // ids, not bbox) then hold the result. False, output untouched, when
    // input has no positions or indices or nothing was collapsed.
    static bool SimplifyMesh(const TriangleMesh& input, double maxError, TriangleMesh& output);

private:
    TriangleMeshSimplifier() = delete;
};

} // namespace zyl
