#pragma once

namespace Grafo {

// A 4 x 4 matrix, row-major: M<row><column>, rows 1 to 4. Points are row
// vectors multiplied from the left (p' = p M), so a translation sits in row 4.
// A new matrix is the identity.
template <class T>
struct mat4 {
    T M11 = 1, M12 = 0, M13 = 0, M14 = 0;
    T M21 = 0, M22 = 1, M23 = 0, M24 = 0;
    T M31 = 0, M32 = 0, M33 = 1, M34 = 0;
    T M41 = 0, M42 = 0, M43 = 0, M44 = 1;

    // The 16 elements in row order (M11, M12, ... M44).
    T* Data() { return &M11; }
    const T* Data() const { return &M11; }
    T& operator()(int row, int column) { return Data()[row * 4 + column]; }
    T operator()(int row, int column) const { return Data()[row * 4 + column]; }

    friend bool operator==(const mat4& a, const mat4& b)
    {
        for (int i = 0; i < 16; ++i)
            if (a.Data()[i] != b.Data()[i])
                return false;
        return true;
    }
    friend bool operator!=(const mat4& a, const mat4& b) { return !(a == b); }
};

static_assert(sizeof(mat4<float>) == 16 * sizeof(float), "mat4 elements must be contiguous");

} // namespace Grafo
