/*
 * Looks linear units up in one constant table by code or by length; both scans hand out pointers
 * into that table, which callers must not free.
 */
#include "TzCoordinateSystemUnits.h"

#include <cmath>

namespace tezora {

namespace {

// Same names and codes as the dictionary generator writes.
const TzLinearUnit Units[] = {
    {1, "Meter", 1.0},       {2, "Foot", 1200.0 / 3937.0}, {3, "Inch", 100.0 / 3937.0}, {4, "IFoot", 0.3048},
    {6, "IInch", 0.0254},    {7, "Centimeter", 0.01},      {8, "Kilometer", 1000.0},    {9, "IYard", 0.9144},
    {11, "IMile", 1609.344}, {19, "Millimeter", 0.001},
};

} // namespace

const TzLinearUnit* TzLinearUnit::FromCode(int code)
{
    for (const TzLinearUnit& u : Units)
        if (u.code == code)
            return &u;
    return nullptr;
}

const TzLinearUnit* TzLinearUnit::FromMetres(double metres)
{
    // The tolerance is relative, so Foot (about 0.3048006) and IFoot (0.3048), 2e-6 apart, stay
    // distinct.
    for (const TzLinearUnit& u : Units)
        if (std::fabs(u.metres - metres) <= 1e-9 * u.metres)
            return &u;
    return nullptr;
}

} // namespace tezora
