#pragma once

#include <memory>
#include <vector>

#include "ITransform.h"
#include "pvcore_export.h"

namespace zyl {

// A chain of transforms applied in order; consecutive matrix transforms are
// merged into one when added. Using it from several threads at once is safe;
// add must not run while the composite is in use elsewhere.
class PVCORE_EXPORT CompositeTransform final : public ITransform {
public:
    CompositeTransform() = default;
    CompositeTransform(const CompositeTransform&) = default;
    CompositeTransform& operator=(const CompositeTransform&) = default;
    ~CompositeTransform() = default;

    // Appends t; an empty pointer is ignored (the chain holds no empty ones).
    void add(const std::shared_ptr<const ITransform>& t);
    size_t size() const { return m_chain.size(); }
    const std::shared_ptr<const ITransform>& at(size_t i) const { return m_chain[i]; }

    using ITransform::Transform;
    // Every point through each transform's coordinate form in turn; a failure
    // ends the call at once, leaving the bounds as they were.
    bool Transform(GeometryBuffer& geometry) const override;
    // The whole array passes through the first transform, then the second ...
    bool Transform(const IDataArray<Vec<3, double>>& points) const override;
    bool Transform(const IDataArray<Vec<2, double>>& points) const override;
    bool Transform(Vec<3, double>& p) const override;
    bool Transform(double& x, double& y, double& z) const override;
    bool Transform(double& x, double& y) const override;

private:
    std::vector<std::shared_ptr<const ITransform>> m_chain;
};

} // namespace zyl
