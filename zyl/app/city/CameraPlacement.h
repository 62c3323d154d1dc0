#pragma once

#include <string>

#include "Vec.h"

namespace zyl::city {

// The camera of a snapshot or a pick, as given on the command line:
// - "auto": over the whole model from the south-west, 35 degrees down,
//   far enough for the model's extent to fill the view;
// - "EX,EY,EZ,TX,TY,TZ": the eye and the point looked at, in the model's
//   coordinate system (metres of its x, y and height). An eye straight
//   above the target looks down with north up.
struct CameraPlacement {
    bool automatic = true;
    zyl::Vec<3, double> eye;
    zyl::Vec<3, double> target;

    // False with the reason in error for anything else (numbers are read in
    // the "C" form whatever the locale).
    static bool Parse(const std::string& text, CameraPlacement& out, std::string& error);
};

// "WxH" between 16 and 8192 each.
bool ParseImageSize(const std::string& text, int& width, int& height, std::string& error);

// Comma-separated numbers in the "C" form: exactly count of them, or, when
// optionalLast, count - 1 or count; false for anything else.
bool ParseNumbers(const std::string& text, size_t count, bool optionalLast, double* out);

} // namespace zyl::city
