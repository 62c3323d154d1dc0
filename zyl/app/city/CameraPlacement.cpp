/*
 * Turns command-line text for a camera, an image size or a list of numbers into checked values;
 * CameraPlacement::Parse builds on ParseNumbers, and failure is a false return.
 */
#include "CameraPlacement.h"

#include <charconv>
#include <cmath>
#include <vector>

namespace zyl::city {

bool ParseNumbers(const std::string& text, size_t count, bool optionalLast, double* out)
{
    std::vector<double> values;
    const char* p = text.data();
    const char* end = text.data() + text.size();
    while (true) {
        double v = 0;
        const auto [next, ec] = std::from_chars(p, end, v);
        // from_chars also reads "inf" and "nan", hence the second test. It skips no blanks, so "1,
        // 2" fails, as do an empty text and "1,2,".
        if (ec != std::errc() || !std::isfinite(v))
            return false;
        values.push_back(v);
        if (next == end)
            break;
        if (*next != ',')
            return false;
        p = next + 1;
    }
    // With count 6 and optionalLast, five values pass and out[5] keeps what the caller put there.
    if (values.size() != count && !(optionalLast && values.size() + 1 == count))
        return false;
    for (size_t i = 0; i < values.size(); ++i)
        out[i] = values[i];
    return true;
}

bool CameraPlacement::Parse(const std::string& text, CameraPlacement& out, std::string& error)
{
    if (text == "auto") {
        out = CameraPlacement();
        return true;
    }
    double v[6];
    if (!ParseNumbers(text, 6, false, v)) {
        error = "a camera is \"auto\" or \"EX,EY,EZ,TX,TY,TZ\" (eye and target), not \"" + text + "\"";
        return false;
    }
    out.automatic = false;
    out.eye = zyl::Vec<3, double>(v[0], v[1], v[2]);
    out.target = zyl::Vec<3, double>(v[3], v[4], v[5]);
    const double dx = v[3] - v[0], dy = v[4] - v[1], dz = v[5] - v[2];
    // Points this close give no direction of view. out is already filled here, so use it only
    // after a true return.
    if (std::sqrt(dx * dx + dy * dy + dz * dz) < 1e-6) {
        error = "the camera's eye and target must differ";
        return false;
    }
    return true;
}

bool ParseImageSize(const std::string& text, int& width, int& height, std::string& error)
{
    const size_t x = text.find('x');
    int w = 0, h = 0;
    bool good = x != std::string::npos;
    if (good) {
        // In "640x480" the first number must end at the x and the second at the text's end, so
        // "640x480x2" fails; "-640" is read but falls to the range test.
        const auto a = std::from_chars(text.data(), text.data() + x, w);
        const auto b = std::from_chars(text.data() + x + 1, text.data() + text.size(), h);
        good = a.ec == std::errc() && a.ptr == text.data() + x && b.ec == std::errc() &&
               b.ptr == text.data() + text.size() && w >= 16 && h >= 16 && w <= 8192 && h <= 8192;
    }
    if (!good) {
        error = "an image size is WIDTHxHEIGHT between 16 and 8192, not \"" + text + "\"";
        return false;
    }
    width = w;
    height = h;
    return true;
}

} // namespace zyl::city
