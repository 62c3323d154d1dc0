#pragma once

#include <memory>
#include <string>

#include "ITransform.h"
#include "pvcore_export.h"

namespace tezora {
class TzCoordinateSystemTransform;
}

namespace zyl {

class SRSCoordSys;

// The transform between two coordinate systems. The engine moves x and y;
// z is only multiplied by a fixed scale from the source's length unit to the
// target's (geographic systems count as metres). Any number of threads may
// use one transform at once: the engine keeps a PROJ context and operation
// per thread.
class PVCORE_EXPORT SRSTransform final : public ITransform {
public:
    // Empty when either is empty, both are the same object, or the engine
    // has no transform between them.
    static std::shared_ptr<SRSTransform> Create(const std::shared_ptr<SRSCoordSys>& source,
                                                const std::shared_ptr<SRSCoordSys>& target);
    // Empty when either text is empty or both are equal.
    static std::shared_ptr<SRSTransform> Create(const std::wstring& source, const std::wstring& target);

    ~SRSTransform();
    SRSTransform(const SRSTransform&) = delete;
    SRSTransform& operator=(const SRSTransform&) = delete;

    using ITransform::Transform;
    // A failure ends the call, leaving the bounds as they were.
    bool Transform(GeometryBuffer& geometry) const override;
    bool Transform(const IDataArray<Vec<3, double>>& points) const override;
    bool Transform(const IDataArray<Vec<2, double>>& points) const override;
    bool Transform(Vec<3, double>& p) const override;
    bool Transform(Vec<2, double>& p) const override;
    bool Transform(double& x, double& y, double& z) const override;
    bool Transform(double& x, double& y) const override;
    // As Transform of the points, without the ERROR line a failure logs:
    // for callers that ask whether points have a place at all.
    bool TryTransform(const IDataArray<Vec<2, double>>& points) const;

    void scaleZ(double& z) const;

private:
    SRSTransform(std::shared_ptr<tezora::TzCoordinateSystemTransform> engine, double zScale);

    std::shared_ptr<tezora::TzCoordinateSystemTransform> m_engine;
    const double m_zScale;
};

} // namespace zyl
