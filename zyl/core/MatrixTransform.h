#pragma once

#include "ITransform.h"
#include "Mat.h"
#include "pvcore_export.h"

namespace zyl {

// A 4x4 matrix applied to (x, y, z, 1) as a row vector (the translation lies
// in row 3), divided by the resulting w; w = 0 gives infinite or NaN
// coordinates and still succeeds. Immutable: any thread may use it.
class PVCORE_EXPORT MatrixTransform final : public ITransform {
public:
    explicit MatrixTransform(const Mat<4, double>& matrix);
    MatrixTransform(const MatrixTransform& other) = default;

    using ITransform::Transform;
    bool Transform(Vec<3, double>& p) const override;
    bool Transform(double& x, double& y, double& z) const override;
    // Computes with z = 0 and keeps x and y.
    bool Transform(double& x, double& y) const override;

    void getMatrix(Mat<4, double>& matrix) const;

private:
    Mat<4, double> m_matrix;
};

} // namespace zyl
