/*
 * Lets the wrapped raster do the read, then rescales the float cells of the resulting image row by
 * row, leaving missing cells alone.
 */
#include "ScaleAndBiasRasterData.h"

#include <cmath>

namespace zyl {

ScaleAndBiasRasterData::ScaleAndBiasRasterData(std::shared_ptr<IRasterData> decorated, float scale, float bias)
    : DecoratedRasterData(std::move(decorated))
    , m_scale(scale)
    , m_bias(bias)
{
}

IImagePtr ScaleAndBiasRasterData::read(const RasterCellBox& cells, IImage::Format format,
                                       const IDataArray<const uint64_t>& bands, const IDataArray<const float>& noData,
                                       const Color4B& colorMask, const IImagePtr& target) const
{
    IImagePtr image = DecoratedRasterData::read(cells, format, bands, noData, colorMask, target);
    // The image's own format is tested as well as the requested one, because the loop below treats
    // each row as floats.
    if (!image || format != IImage::Float32 || image->format() != IImage::Float32 ||
        (m_scale == 1.0f && m_bias == 0.0f))
        return image;
    // The reader writes the first no-data value into every missing cell;
    // NaN stays NaN through the arithmetic anyway.
    const bool hasMarker = !noData.empty() && !std::isnan(noData[0]);
    const float marker = hasMarker ? noData[0] : 0.0f;
    const uint64_t width = image->width();
    for (uint64_t y = 0; y < image->height(); ++y) {
        float* row = reinterpret_cast<float*>(image->lineData(y, 0));
        for (uint64_t x = 0; x < width; ++x) {
            // With scale 2 and bias 10 a height of 5 becomes 20, but a marker of -9999 must not
            // become -19988, which no caller would recognise as missing.
            if (hasMarker && row[x] == marker)
                continue;
            row[x] = m_scale * row[x] + m_bias;
        }
    }
    return image;
}

} // namespace zyl
