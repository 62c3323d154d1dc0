/*
 * Converts the eye, target and pivot of camera records between a storyboard file and the view,
 * using two independent transforms. The constructor prepares the one for writing, from target to
 * source; SetSourceSystem prepares the one for reading, from the file's system to the target.
 * Until SetSourceSystem succeeds in making a transform, reading only subtracts the offset.
 */
#include "ShotSrsTransform.h"

#include "SRSCoordSys.h"
#include "SRSTransform.h"

namespace Navora {

ShotSrsTransform::ShotSrsTransform(std::shared_ptr<zyl::SRSCoordSys> sourceSystem_,
                                   std::shared_ptr<zyl::SRSCoordSys> targetSystem_, const Vector3& offset_)
    : sourceSystem(std::move(sourceSystem_))
    , targetSystem(std::move(targetSystem_))
    , offset(offset_)
{
    // Uses the members, since the parameters of the same purpose have been moved from by now.
    targetToSource = zyl::SRSTransform::Create(targetSystem, sourceSystem);
}

ShotSrsTransform::ShotSrsTransform(std::shared_ptr<zyl::SRSCoordSys> sourceSystem_,
                                   std::shared_ptr<zyl::SRSCoordSys> targetSystem_, const zyl::Vec<3, double>& offset_)
    : ShotSrsTransform(std::move(sourceSystem_), std::move(targetSystem_), Vector3(offset_.x, offset_.y, offset_.z))
{
}

ShotSrsTransform::~ShotSrsTransform() = default;

bool ShotSrsTransform::SetSourceSystem(const std::wstring& code)
{
    fileSystem = zyl::SRSCoordSys::Create(code);
    // A transform of an earlier file must not outlive its system.
    fileToTarget.reset();
    if (!fileSystem)
        return false;
    fileToTarget = zyl::SRSTransform::Create(fileSystem, targetSystem);
    // A missing transform still counts as success when file and target are the same system,
    // because the points then need no conversion.
    return fileToTarget || (targetSystem && fileSystem->IsSameAs(targetSystem.get()));
}

// Reports the system given to the constructor; SetSourceSystem replaces fileSystem and does not
// change this result.
std::wstring ShotSrsTransform::GetSourceCode() const
{
    return sourceSystem ? sourceSystem->GetCode() : std::wstring();
}

bool ShotSrsTransform::Matches(const std::shared_ptr<zyl::SRSCoordSys>& source,
                               const std::shared_ptr<zyl::SRSCoordSys>& target, const Vector3& offset_) const
{
    // An absent system matches nothing, not even another absent one.
    if (!source || !target || !sourceSystem || !targetSystem)
        return false;
    return source->IsSameAs(sourceSystem.get()) && target->IsSameAs(targetSystem.get()) && offset_ == offset;
}

bool ShotSrsTransform::Matches(const std::shared_ptr<zyl::SRSCoordSys>& source,
                               const std::shared_ptr<zyl::SRSCoordSys>& target,
                               const zyl::Vec<3, double>& offset_) const
{
    return Matches(source, target, Vector3(offset_.x, offset_.y, offset_.z));
}

Vector3 ShotSrsTransform::FileToView(const Vector3& p) const
{
    Vector3 q = p;
    if (fileToTarget)
        fileToTarget->Transform(q.x, q.y, q.z);
    // The offset is in target coordinates, so it comes off after the transform: with offset x =
    // 1000, a target x of 1005 becomes 5 in the view. ViewToFile adds it back before its own
    // transform for the same reason.
    return q - offset;
}

Vector3 ShotSrsTransform::ViewToFile(const Vector3& p) const
{
    Vector3 q = p + offset;
    if (targetToSource)
        targetToSource->Transform(q.x, q.y, q.z);
    return q;
}

void ShotSrsTransform::TransformCamera(CameraParameters& camera) const
{
    camera.eye = FileToView(camera.eye);
    camera.target = FileToView(camera.target);
    camera.pivot = FileToView(camera.pivot);
}

void ShotSrsTransform::TransformKeyCamera(CameraParameters& camera) const
{
    camera.eye = ViewToFile(camera.eye);
    camera.target = ViewToFile(camera.target);
    camera.pivot = ViewToFile(camera.pivot);
}

} // namespace Navora
