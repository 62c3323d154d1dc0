/*
 * Turns a layer's root tile size and extent into one line of text and back, through to_chars and
 * from_chars, so that a number comes back exactly as it went in.
 */
#include "LayerTiling.h"

#include <charconv>
#include <stdexcept>

#include "StringConvert.h"

namespace zyl {

std::wstring LayerTiling::Format(double rootTileSize, const BBox<2, double>& extent)
{
    const double values[] = {rootTileSize, extent.min.x, extent.min.y, extent.max.x, extent.max.y};
    std::string text;
    for (double v : values) {
        // The shortest form of a double takes at most 24 characters, so the conversion fits and
        // its error code needs no test.
        char buffer[32];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
        if (!text.empty())
            text += ' ';
        text.append(buffer, result.ptr);
    }
    return std::wstring(text.begin(), text.end());
}

void LayerTiling::Parse(const std::wstring& wide, double& rootTileSize, BBox<2, double>& extent)
{
    const std::string text = W2A_SLOW(wide);
    double values[5];
    const char* p = text.data();
    const char* end = text.data() + text.size();
    for (double& v : values) {
        while (p < end && *p == ' ')
            ++p;
        const auto result = std::from_chars(p, end, v);
        if (result.ec != std::errc())
            throw std::runtime_error("Layer tiling unreadable: \"" + text + "\"");
        p = result.ptr;
    }
    rootTileSize = values[0];
    extent = BBox<2, double>(Vec<2, double>(values[1], values[2]), Vec<2, double>(values[3], values[4]));
    // The negated comparison refuses a NaN size as well; an extent of zero width or height passes.
    if (!(rootTileSize > 0.0) || extent.max.x < extent.min.x || extent.max.y < extent.min.y)
        throw std::runtime_error("Layer tiling invalid: \"" + text + "\"");
}

} // namespace zyl
