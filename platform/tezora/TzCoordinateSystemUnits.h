#pragma once

namespace tezora {

// The engine's linear unit codes and their lengths in metres.
struct TzLinearUnit {
    int code;
    const char* name;
    double metres;

    static const TzLinearUnit* FromCode(int code);
    // The unit of this length, matched to 1e-9 relative; null when none.
    static const TzLinearUnit* FromMetres(double metres);
};

// Geographic systems in degrees.
constexpr int TzDegreeUnitCode = 1001;
// A unit that none of the codes above names.
constexpr int TzOtherUnitCode = 99;

} // namespace tezora
