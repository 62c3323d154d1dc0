#include "AGizmo.h"

#include "ADevMatrix.h"
#include "ARenderNode.h"
#include "SharedMatrix.h"

namespace zyl {

namespace GO = Grafo::Objects;

// Render-node flag of a cached world box that is up to date: a moved node
// must compute its box again.
constexpr unsigned BoxValidFlag = 0x100;

AGizmo::AGizmo(GrafoGraphicsContext* context, const Vec<3, float>& position) : m_context(context), m_position(position)
{
}

AGizmo::~AGizmo() = default;

void AGizmo::SetPosition(const Vec<3, float>& position)
{
    m_position = position;
    OnGeomChanged();
}

void AGizmo::SetSize(Vec<3, float> size)
{
    m_size = size;
    OnGeomChanged();
}

void AGizmo::SetRotateZ(float degrees)
{
    m_rotateZ = degrees;
    OnGeomChanged();
}

void AGizmo::OnGeomChanged()
{
    Grafo::Graphics::ARenderNode* node = GetRenderNode();
    if (!node)
        return;
    if (!node->WorldMatrix())
        node->WorldMatrix(new GO::SharedMatrix);
    const GO::ADevMatrix t = GO::ADevMatrix::Translation(m_position.x, m_position.y, m_position.z + m_offsetZ);
    const GO::ADevMatrix r = GO::ADevMatrix::RotationZ(m_rotateZ * 0.017453292f);
    const GO::ADevMatrix s = GO::ADevMatrix::Scaling(m_size.x, m_size.y, m_size.z);
    // Row vectors: scale first, then rotation, then translation.
    const GO::ADevMatrix m = GO::ADevMatrix::Multiply(s, GO::ADevMatrix::Multiply(r, t));
    node->WorldMatrix()->SetMatrix(m);
    node->SetFlags(BoxValidFlag, false);
}

} // namespace zyl
