/*
 * Wraps a shared, read-only geometry model and answers each query from it when asked.
 */
#include "VexaIGeometry.h"

#include "VgfModel.h"

VexaIGeometry::VexaIGeometry(std::shared_ptr<vgf::Geometry const> model) : m_model(std::move(model)) {}

VexaIGeometry::~VexaIGeometry() = default;

VexaGeometryType VexaIGeometry::GetDerivedType() const
{
    // The cast relies on the model's type codes matching the values of VexaGeometryType.
    return static_cast<VexaGeometryType>(m_model->type);
}

int VexaIGeometry::GetDimensionality() const
{
    return m_model->dim;
}

std::wstring VexaIGeometry::GetText() const
{
    return vgf::ToWkt(*m_model);
}

bool VexaIGeometry::GetEnvelope(double box[4]) const
{
    // Bounds fills a local array first, so a false result leaves the caller's box untouched.
    double b[4];
    if (!vgf::Bounds(*m_model, b))
        return false;
    for (int i = 0; i < 4; ++i)
        box[i] = b[i];
    return true;
}
