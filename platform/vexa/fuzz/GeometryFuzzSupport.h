#pragma once

// What the geometry fuzz targets (VGF, WKB, WKT) share: the geometry texts
// their seeds are written from, and a guard for the errors the readers are
// allowed to throw.

#include "VexaException.h"
#include "VgfError.h"

namespace geometryfuzz {

// One of each geometry kind and dimension, curves included.
inline const wchar_t* const kSeedTexts[] = {
    L"POINT (1 2)",
    L"POINT Z (1 2 3)",
    L"POINT EMPTY",
    L"LINESTRING (0 0, 1.5 -2.25, 1e+100 3)",
    L"LINESTRING EMPTY",
    L"POLYGON ((0 0, 4 0, 4 4, 0 4, 0 0), (1 1, 2 1, 2 2, 1 1))",
    L"POLYGON Z ((0 0 1, 1 0 1, 1 1 1, 0 0 1))",
    L"MULTIPOINT (1 2, 3 4)",
    L"MULTIPOINT Z ((1 2 3), (4 5 6))",
    L"MULTILINESTRING ((0 0, 1 1), (2 2, 3 3))",
    L"MULTIPOLYGON (((0 0, 1 0, 1 1, 0 0)), ((5 5, 6 5, 6 6, 5 5)))",
    L"GEOMETRYCOLLECTION (POINT Z (1 2 3), LINESTRING (0 0, 1 1), GEOMETRYCOLLECTION EMPTY)",
    L"CURVESTRING (0 0 (CIRCULARARCSEGMENT (1 1, 2 0), LINESTRINGSEGMENT (3 0, 4 1)))",
    L"CURVEPOLYGON ZM ((0 0 1 2 (CIRCULARARCSEGMENT (1 1 1 2, 2 0 1 2), LINESTRINGSEGMENT (0 0 1 2))))",
    L"MULTICURVESTRING ((0 0 (LINESTRINGSEGMENT (1 1))), (5 5 (CIRCULARARCSEGMENT (6 6, 7 5))))",
    L"MULTICURVEPOLYGON (((0 0 (CIRCULARARCSEGMENT (2 2, 4 0), LINESTRINGSEGMENT (0 0)))))"};

// Runs f; the reader's refusals (VgfError, VexaException) end it quietly.
template <class F>
void Guarded(F f)
{
    try {
        f();
    } catch (const vexa::VgfError&) {
    } catch (VexaException* e) {
        e->Release();
    }
}

} // namespace geometryfuzz
