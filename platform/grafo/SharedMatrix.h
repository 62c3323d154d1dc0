#pragma once

#include <mutex>

#include "ADevMatrix.h"
#include "AObject.h"
#include "grafo_export.h"

namespace Grafo::Objects {

// A counted matrix that cameras and nodes share; the identity when new. The
// inverse is computed on demand and kept until the matrix changes, unless
// one was given with SetInverse.
class GRAFO_EXPORT SharedMatrix : public AObject {
public:
    SharedMatrix() = default;
    explicit SharedMatrix(const mat4<float>& m) : m_matrix(m) {}

    const ADevMatrix& Matrix() const { return m_matrix; }
    void SetMatrix(const mat4<float>& m);
    // The inverse; the identity when the matrix is singular.
    ADevMatrix Inverse() const;
    // Sets the inverse that Inverse returns until the matrix changes.
    void SetInverse(const mat4<float>& inverse);

    const Name* ClassName() const override;
    AObject* GetInterface(const Name* name) override;
    AObject* Clone() const override;

private:
    ADevMatrix m_matrix;
    mutable std::mutex m_mutex;
    mutable ADevMatrix m_inverse;
    mutable bool m_inverseValid = false;
};

} // namespace Grafo::Objects
