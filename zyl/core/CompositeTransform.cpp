/*
 * Runs geometry and single points through a list of shared transforms, one after the other, and
 * shortens that list while it is built. No two matrix transforms stand side by side in it, because
 * add multiplies such a pair into one. Each Transform overload walks the list from front to back
 * and returns false at the first refusal; coordinates changed up to then are not put back. An
 * empty list succeeds and leaves the coordinates as they are.
 */
#include "CompositeTransform.h"

#include "GeometryBuffer.h"
#include "MatrixTransform.h"

namespace zyl {

void CompositeTransform::add(const std::shared_ptr<const ITransform>& t)
{
    if (!t)
        return;
    if (!m_chain.empty()) {
        const auto* next = dynamic_cast<const MatrixTransform*>(t.get());
        const auto* last = dynamic_cast<const MatrixTransform*>(m_chain.back().get());
        // Only direct neighbours merge, so matrix, other, matrix stays three entries and size()
        // can be less than the number of add calls.
        if (next && last) {
            // Row vectors: A then B is the product A x B. The old object stays
            // as it is (others may hold it).
            Mat<4, double> a, b, c;
            last->getMatrix(a);
            next->getMatrix(b);
            for (int r = 0; r < 4; ++r)
                for (int col = 0; col < 4; ++col) {
                    // Scaling by 2 followed by a shift of 1 in x gives m[0][0] = 2 and m[3][0] =
                    // 1, so x = 3 becomes 7.
                    double sum = 0.0;
                    for (int k = 0; k < 4; ++k)
                        sum += a.m[r][k] * b.m[k][col];
                    c.m[r][col] = sum;
                }
            m_chain.back() = std::make_shared<const MatrixTransform>(c);
            return;
        }
    }
    m_chain.push_back(t);
}

bool CompositeTransform::Transform(GeometryBuffer& geometry) const
{
    const int n = geometry.point_count();
    double* pts = geometry.points();
    for (const auto& t : m_chain)
        for (int i = 0; i < n; ++i)
            if (!t->Transform(pts[3 * i], pts[3 * i + 1], pts[3 * i + 2]))
                return false;
    // The loop writes straight through the points pointer, so the bounds are brought up to date
    // once all transforms have run.
    geometry.RecomputeBBox();
    return true;
}

bool CompositeTransform::Transform(const IDataArray<Vec<3, double>>& points) const
{
    for (const auto& t : m_chain)
        for (Vec<3, double>& p : points)
            if (!t->Transform(p))
                return false;
    return true;
}

bool CompositeTransform::Transform(const IDataArray<Vec<2, double>>& points) const
{
    for (const auto& t : m_chain)
        for (Vec<2, double>& p : points)
            if (!t->Transform(p))
                return false;
    return true;
}

bool CompositeTransform::Transform(Vec<3, double>& p) const
{
    for (const auto& t : m_chain)
        if (!t->Transform(p))
            return false;
    return true;
}

bool CompositeTransform::Transform(double& x, double& y, double& z) const
{
    for (const auto& t : m_chain)
        if (!t->Transform(x, y, z))
            return false;
    return true;
}

bool CompositeTransform::Transform(double& x, double& y) const
{
    for (const auto& t : m_chain)
        if (!t->Transform(x, y))
            return false;
    return true;
}

} // namespace zyl
