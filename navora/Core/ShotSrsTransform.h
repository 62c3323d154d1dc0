#pragma once

#include "CameraParameters.h"
#include "Vector3.h"
#include "Vec.h"
#include "pvnavoraui_export.h"

#include <memory>
#include <string>

namespace zyl {
class SRSCoordSys;
class SRSTransform;
}

namespace Navora {

// Moves stored cameras between a storyboard file's coordinate system and the
// model's view coordinates. The view's coordinates are the target system's
// minus offset. Reading a file goes file -> target (then minus offset);
// writing goes plus offset -> source. Only eye, target and pivot move.
class PVNAVORAUI_EXPORT ShotSrsTransform {
public:
    ShotSrsTransform(std::shared_ptr<zyl::SRSCoordSys> sourceSystem, std::shared_ptr<zyl::SRSCoordSys> targetSystem,
                     const Vector3& offset);
    ShotSrsTransform(std::shared_ptr<zyl::SRSCoordSys> sourceSystem, std::shared_ptr<zyl::SRSCoordSys> targetSystem,
                     const zyl::Vec<3, double>& offset);
    ~ShotSrsTransform();

    // Makes the system of code the file's system. False when the code names
    // no system, or when no transform leads from it into a different target
    // system; points then pass through unchanged apart from the offset.
    bool SetSourceSystem(const std::wstring& code);
    // The code of the model's (source) system; empty without one.
    std::wstring GetSourceCode() const;

    // Both systems given, the same as the stored ones, and the offset equal.
    bool Matches(const std::shared_ptr<zyl::SRSCoordSys>& source, const std::shared_ptr<zyl::SRSCoordSys>& target,
                 const Vector3& offset) const;
    bool Matches(const std::shared_ptr<zyl::SRSCoordSys>& source, const std::shared_ptr<zyl::SRSCoordSys>& target,
                 const zyl::Vec<3, double>& offset) const;

    // File to view (storyboard read), in place.
    void TransformCamera(CameraParameters& camera) const;
    // View to file (storyboard write), in place.
    void TransformKeyCamera(CameraParameters& camera) const;

    const Vector3& GetOffset() const { return offset; }

private:
    Vector3 FileToView(const Vector3& p) const;
    Vector3 ViewToFile(const Vector3& p) const;

    std::shared_ptr<zyl::SRSCoordSys> fileSystem;
    std::shared_ptr<zyl::SRSCoordSys> sourceSystem;
    std::shared_ptr<zyl::SRSCoordSys> targetSystem;
    std::shared_ptr<zyl::SRSTransform> fileToTarget;
    std::shared_ptr<zyl::SRSTransform> targetToSource;
    Vector3 offset;
};

} // namespace Navora
