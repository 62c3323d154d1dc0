#pragma once

#include "VexaIDisposable.h"

#include <cstdint>

class VexaByteArray;
class VexaIGeometry;

namespace vgf {
struct Geometry;
}

// Makes geometries from VGF, WKB (either byte order, 2D or with z) or their
// text form, and writes them back as VGF or WKB. Every input is checked and
// refused with a VexaException when it is malformed. Stateless; safe to use
// from several threads.
class VEXA_EXPORT VexaVgfGeometryFactory : public VexaIDisposable {
public:
    // The process-wide factory, with a reference for the caller.
    static VexaVgfGeometryFactory* GetInstance();

    VexaIGeometry* CreateGeometryFromVgf(VexaByteArray* vgf);
    VexaIGeometry* CreateGeometryFromVgf(uint8_t const* bytes, int count);
    VexaIGeometry* CreateGeometryFromWkb(VexaByteArray* wkb);
    VexaIGeometry* CreateGeometryFromWkb(uint8_t const* bytes, int count);
    // From the text form: POINT (1 2), POLYGON Z ((...)), CURVESTRING (...), ...
    VexaIGeometry* CreateGeometry(wchar_t const* text);

    // VGF bytes of a geometry (a new array for the caller).
    VexaByteArray* GetVgf(VexaIGeometry* geometry);
    // Little-endian WKB with the extended z flag; curves are approximated by
    // line strings and m is dropped.
    VexaByteArray* GetWkb(VexaIGeometry* geometry);

    // The instance lives as long as the process.
    void Dispose() override;

private:
    static VexaIGeometry* Wrap(vgf::Geometry&& model);

    VexaVgfGeometryFactory() = default;
    ~VexaVgfGeometryFactory() override;
};
