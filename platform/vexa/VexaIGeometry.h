#pragma once

#include "VexaIDisposable.h"
#include "VexaTypes.h"

#include <memory>
#include <string>

namespace vgf {
struct Geometry;
}

// A geometry of the data access layer, made by VexaVgfGeometryFactory from
// VGF, WKB or text. Its content was checked when it was made, so every
// reading operation is safe.
class VEXA_EXPORT VexaIGeometry : public VexaIDisposable {
public:
    // The VGF type code of the geometry.
    VexaGeometryType GetDerivedType() const;
    // Bit 0 z, bit 1 m; for multi-geometries that of their first member.
    int GetDimensionality() const;
    // The text form (WKT as GeomFromText reads it).
    std::wstring GetText() const;
    // x/y bounds, minimum x, minimum y, maximum x, maximum y; false (and the
    // box untouched) when the geometry has no position.
    bool GetEnvelope(double box[4]) const;

    // The decoded form (for the layer's own use).
    vgf::Geometry const& Model() const { return *m_model; }

protected:
    friend class VexaVgfGeometryFactory;
    explicit VexaIGeometry(std::shared_ptr<vgf::Geometry const> model);
    ~VexaIGeometry() override;

private:
    std::shared_ptr<vgf::Geometry const> m_model;
};
