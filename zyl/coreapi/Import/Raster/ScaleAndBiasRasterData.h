#pragma once

#include "DecoratedRasterData.h"

namespace zyl {

// Heights rescaled: a float read (IImage::Float32) gives scale * v + bias,
// in single precision, for every cell value v that is not missing. Missing
// cells keep the no-data value the read wrote (the first value of the
// read's no-data list, or NaN), so they stay recognisable as no-data.
// Colour reads, and every read with scale 1 and bias 0, pass unchanged.
class PVCOREAPI_EXPORT ScaleAndBiasRasterData : public DecoratedRasterData {
public:
    ScaleAndBiasRasterData(std::shared_ptr<IRasterData> decorated, float scale, float bias);

    // Changes the image of the inner read in place and returns it.
    IImagePtr read(const RasterCellBox& cells, IImage::Format format, const IDataArray<const uint64_t>& bands,
                   const IDataArray<const float>& noData, const Color4B& colorMask,
                   const IImagePtr& target) const override;

private:
    const float m_scale;
    const float m_bias;
};

} // namespace zyl
