#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "BBox.h"
#include "pvdata_export.h"

namespace zyl {

class Database;
class SRSCoordSys;

// How far a model's coordinates can reach, and the model's extent as the
// union of the places its features take.
//
// A coordinate is plausible when it is a finite number within MaxMetres of
// the origin (in metres, through the system's unit scale): a billion metres
// reaches far beyond any place on the earth, while a NaN, an infinity or a
// value like 1e300 (a broken geotransform, a file's "nan") makes every box
// it joins unusable for the tiling and the views. Whether a place is one a
// model can hold is ModelPlace's answer (the same numbers, and a longitude
// and latitude where the model's system has a place on the earth): the
// extent leaves out features that are not held.
class PVDATA_EXPORT ModelExtent {
public:
    static constexpr double MaxMetres = 1e9;

    // Metres per unit of the system (1 without one).
    static double MetresPerUnit(const SRSCoordSys* system);
    static bool Plausible(double value, double metresPerUnit);

    // The extent of the features, computed by Compute.
    struct Result {
        BBox<2, double> extent; // empty when no feature has a plausible place
        int64_t leftOut = 0;    // features whose place is not plausible
        // One line per class with such features: the class, their count and
        // the first few ids.
        std::vector<std::wstring> notes;
    };
    // The union of the 2D boxes of every feature of the model's feature
    // classes (terrain, markups, city features), leaving out features whose
    // place the model cannot hold (ModelPlace). Reads through the calling
    // thread's connection.
    static Result Compute(const std::shared_ptr<Database>& db);

    // Replaces the model item's extent by Compute's, with a WARN line that
    // names the extent before and after and what was left out. False when
    // the item cannot be read or written, or no feature has a plausible
    // place (the extent then stays as it was).
    static bool Recompute(const std::shared_ptr<Database>& db);

    // A model item without an extent while features are stored (written as
    // rows by a script or an edit, which leave the extent as it is; only an
    // import grows it) gets Compute's, as Recompute sets it. True when the
    // model item has an extent then; false for a model without features or
    // whose item cannot be read or written.
    static bool SetIfNone(const std::shared_ptr<Database>& db);

    // The box as text, "(minx, miny) - (maxx, maxy)", and a coordinate as
    // the shortest text that reads back as it, in plain digits below 1e15
    // ("5500000.25"), else with an exponent ("1e+300", "nan").
    static std::wstring Text(const BBox<2, double>& box);
    static std::wstring Number(double value);
};

} // namespace zyl
