#pragma once

#include <limits>

namespace tezora {

// A 3D box of the stylization library. The default box is "not known": the
// largest finite double as minimum and its negation as maximum.
struct RS_Bounds {
    double minx, miny, minz, maxx, maxy, maxz;

    RS_Bounds()
        : minx(std::numeric_limits<double>::max())
        , miny(std::numeric_limits<double>::max())
        , minz(std::numeric_limits<double>::max())
        , maxx(-std::numeric_limits<double>::max())
        , maxy(-std::numeric_limits<double>::max())
        , maxz(-std::numeric_limits<double>::max())
    {
    }
    RS_Bounds(double x0, double y0, double z0, double x1, double y1, double z1)
        : minx(x0)
        , miny(y0)
        , minz(z0)
        , maxx(x1)
        , maxy(y1)
        , maxz(z1)
    {
    }
    RS_Bounds(double x0, double y0, double x1, double y1) : RS_Bounds(x0, y0, 0.0, x1, y1, 0.0) {}

    bool IsValid() const { return minx <= maxx && miny <= maxy; }
};

} // namespace tezora
