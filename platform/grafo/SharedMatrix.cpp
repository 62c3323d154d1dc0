/*
 * Changes a matrix and its lazily computed inverse under one mutex: SetMatrix marks the inverse
 * stale, and the next call of Inverse recomputes it.
 */
#include "SharedMatrix.h"

namespace Grafo::Objects {

void SharedMatrix::SetMatrix(const mat4<float>& m)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_matrix = m;
    m_inverseValid = false;
}

ADevMatrix SharedMatrix::Inverse() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_inverseValid) {
        // Starts from the identity; a failed inversion is marked valid as well, so it is not tried
        // again.
        m_inverse = ADevMatrix();
        ADevMatrix::Invert(m_matrix, m_inverse);
        m_inverseValid = true;
    }
    return m_inverse;
}

void SharedMatrix::SetInverse(const mat4<float>& inverse)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_inverse = inverse;
    m_inverseValid = true;
}

const Name* SharedMatrix::ClassName() const
{
    static const Name* name = Intern(L"SharedMatrix");
    return name;
}

AObject* SharedMatrix::GetInterface(const Name* name)
{
    return name == SharedMatrix::ClassName() ? this : AObject::GetInterface(name);
}

// An inverse given through SetInverse is not carried over.
AObject* SharedMatrix::Clone() const
{
    return new SharedMatrix(Matrix());
}

} // namespace Grafo::Objects
