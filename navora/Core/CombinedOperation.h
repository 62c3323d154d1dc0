#pragma once

#include "Operation.h"
#include "pvnavoraui_export.h"

#include <memory>
#include <vector>

namespace Navora {

// An operation made of child operations that it owns and passes its start,
// device motion and device mode on to, in list order. Abstract: the
// concrete kind decides how the children move the camera.
class PVNAVORAUI_EXPORT CombinedOperation : public Operation {
public:
    CombinedOperation() = default;
    ~CombinedOperation() override;

    void Begin(int x, int y, CameraOperations* ops) override;
    void AddDeviceMotion(const Vector3& translation, const Vector3& rotation) override;
    void SetDeviceMode(bool on) override;

    // Null for an index past the children.
    Operation* GetChild(std::size_t index) const;
    // Takes ownership.
    void AddChild(Operation* child);
    std::size_t GetChildCount() const { return children.size(); }

protected:
    std::vector<std::unique_ptr<Operation>> children;
};

} // namespace Navora
