/*
 * Stores the replacement cell orientation and returns it in place of the wrapped raster's.
 */
#include "ReorientedRasterData.h"

namespace zyl {

ReorientedRasterData::ReorientedRasterData(std::shared_ptr<IRasterData> decorated, const double orientation[9])
    : DecoratedRasterData(std::move(decorated))
{
    // Value 3 * r + c goes to row r, column c: orientation[5] lands in m_orientation[1][2].
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            m_orientation[r][c] = orientation[3 * r + c];
}

ReorientedRasterData::ReorientedRasterData(std::shared_ptr<IRasterData> decorated, const Mat3d& orientation)
    : DecoratedRasterData(std::move(decorated))
    , m_orientation(orientation)
{
}

Mat3d ReorientedRasterData::getCellOrientation() const
{
    return m_orientation;
}

} // namespace zyl
