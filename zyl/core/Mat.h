#pragma once

namespace zyl {

// N by N matrix stored row by row: m[row][column], each row contiguous.
// A plain value type.
template <int N, typename T>
struct Mat {
    T m[N][N];

    // d on the diagonal, 0 elsewhere (1 gives the identity).
    explicit Mat(T d = T(1))
    {
        for (int r = 0; r < N; ++r)
            for (int c = 0; c < N; ++c)
                m[r][c] = r == c ? d : T(0);
    }

    static Mat identity() { return Mat(T(1)); }

    T* operator[](int row) { return m[row]; }
    const T* operator[](int row) const { return m[row]; }

    friend bool operator==(const Mat& a, const Mat& b)
    {
        for (int r = 0; r < N; ++r)
            for (int c = 0; c < N; ++c)
                if (!(a.m[r][c] == b.m[r][c]))
                    return false;
        return true;
    }
    friend bool operator!=(const Mat& a, const Mat& b) { return !(a == b); }
};

using Mat2d = Mat<2, double>;
using Mat3d = Mat<3, double>;
using Mat4d = Mat<4, double>;

} // namespace zyl
