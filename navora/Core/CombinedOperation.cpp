/*
 * Begin and AddDeviceMotion run the base class first and then each owned child in list order,
 * while SetDeviceMode tells the children before it stores the flag.
 */
#include "CombinedOperation.h"

namespace Navora {

CombinedOperation::~CombinedOperation() = default;

void CombinedOperation::Begin(int x, int y, CameraOperations* ops)
{
    Operation::Begin(x, y, ops);
    for (auto& child : children)
        child->Begin(x, y, ops);
}

void CombinedOperation::AddDeviceMotion(const Vector3& translation, const Vector3& rotation)
{
    Operation::AddDeviceMotion(translation, rotation);
    for (auto& child : children)
        child->AddDeviceMotion(translation, rotation);
}

void CombinedOperation::SetDeviceMode(bool on)
{
    for (auto& child : children)
        child->SetDeviceMode(on);
    deviceMode = on;
}

Operation* CombinedOperation::GetChild(std::size_t index) const
{
    return index < children.size() ? children[index].get() : nullptr;
}

void CombinedOperation::AddChild(Operation* child)
{
    // Null is dropped here because the loops above call each child without a check.
    if (child)
        children.emplace_back(child);
}

} // namespace Navora
