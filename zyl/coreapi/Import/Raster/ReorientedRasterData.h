#pragma once

#include "DecoratedRasterData.h"

namespace zyl {

// The same cells placed elsewhere: getCellOrientation gives the matrix of
// the constructor; everything else, reads included, is the wrapped raster's.
class PVCOREAPI_EXPORT ReorientedRasterData : public DecoratedRasterData {
public:
    // The nine values row by row (IRasterData's convention).
    ReorientedRasterData(std::shared_ptr<IRasterData> decorated, const double orientation[9]);
    ReorientedRasterData(std::shared_ptr<IRasterData> decorated, const Mat3d& orientation);

    Mat3d getCellOrientation() const override;

private:
    Mat3d m_orientation;
};

} // namespace zyl
