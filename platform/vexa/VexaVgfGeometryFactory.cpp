/*
 * Turns VGF, WKB and text into geometry objects, and geometries back into byte arrays, by way of
 * the vgf and geos functions. The byte array overloads refuse null and pass their data to the
 * pointer overloads, and every creating path ends in Wrap.
 */
#include "VexaVgfGeometryFactory.h"

#include "GeosContext.h"
#include "VexaByteArray.h"
#include "VexaException.h"
#include "VexaIGeometry.h"
#include "VgfModel.h"

namespace {

void CheckArgument(void const* p, wchar_t const* what)
{
    if (!p)
        throw VexaException::Create(what);
}

} // namespace

// Takes over the decoded model by move and shares it as const, so it cannot be changed through the
// geometry's pointer.
VexaIGeometry* VexaVgfGeometryFactory::Wrap(vgf::Geometry&& model)
{
    return new VexaIGeometry(std::make_shared<vgf::Geometry const>(std::move(model)));
}

VexaVgfGeometryFactory* VexaVgfGeometryFactory::GetInstance()
{
    // A local static is initialised once, even when several threads make the first call together.
    static VexaVgfGeometryFactory* const instance = new VexaVgfGeometryFactory();
    // Every call adds a reference, so each caller has one of its own to release.
    instance->AddRef();
    return instance;
}

VexaIGeometry* VexaVgfGeometryFactory::CreateGeometryFromVgf(VexaByteArray* vgf)
{
    CheckArgument(vgf, L"No VGF bytes to make a geometry of.");
    return CreateGeometryFromVgf(vgf->GetData(), vgf->GetCount());
}

VexaIGeometry* VexaVgfGeometryFactory::CreateGeometryFromVgf(uint8_t const* bytes, int count)
{
    // Must run before the cast below, where a count of -1 would turn into a huge size_t.
    if (!bytes || count <= 0)
        throw VexaException::Create(L"Invalid VGF stream! No bytes.");
    return Wrap(vgf::Decode(bytes, static_cast<size_t>(count)));
}

VexaIGeometry* VexaVgfGeometryFactory::CreateGeometryFromWkb(VexaByteArray* wkb)
{
    CheckArgument(wkb, L"No WKB bytes to make a geometry of.");
    return CreateGeometryFromWkb(wkb->GetData(), wkb->GetCount());
}

VexaIGeometry* VexaVgfGeometryFactory::CreateGeometryFromWkb(uint8_t const* bytes, int count)
{
    if (!bytes || count <= 0)
        throw VexaException::Create(L"Invalid WKB: no bytes.");
    return Wrap(geos::FromWkb(bytes, static_cast<size_t>(count)));
}

VexaIGeometry* VexaVgfGeometryFactory::CreateGeometry(wchar_t const* text)
{
    CheckArgument(text, L"No geometry text.");
    return Wrap(vgf::FromWkt(text));
}

VexaByteArray* VexaVgfGeometryFactory::GetVgf(VexaIGeometry* geometry)
{
    CheckArgument(geometry, L"No geometry.");
    std::vector<uint8_t> const bytes = vgf::Encode(geometry->Model());
    return VexaByteArray::Create(bytes.data(), static_cast<int>(bytes.size()));
}

VexaByteArray* VexaVgfGeometryFactory::GetWkb(VexaIGeometry* geometry)
{
    CheckArgument(geometry, L"No geometry.");
    std::vector<uint8_t> const bytes = geos::ToWkb(geometry->Model());
    return VexaByteArray::Create(bytes.data(), static_cast<int>(bytes.size()));
}

// Does nothing, because the static pointer in GetInstance goes on handing out this same object.
void VexaVgfGeometryFactory::Dispose() {}

VexaVgfGeometryFactory::~VexaVgfGeometryFactory() = default;
