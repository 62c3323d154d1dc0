#include "ContourDataImporter.h"

#include "VexaDataImportConfig.h"

#include "GeometryBuffer.h"
#include "ITinSurface.h"
#include "RS_BufferOutputStream.h"
#include "TerrainSurface.h"

namespace zyl {
namespace api {

ContourDataImporter::ContourDataImporter(const VexaDataImportConfig* config) : BaseVexaDataImporter(config) {}

ContourDataImporter::~ContourDataImporter() = default;

bool ContourDataImporter::processRow(const vexa::Row* /*row*/, const GeometryBuffer* geometry)
{
    if (m_surface && geometry)
        m_surface->AddGeometry(*geometry, true);
    return true;
}

bool ContourDataImporter::impl()
{
    std::wstring relative, absolute;
    internalResourceName(TinFileName(), relative, absolute);
    m_surface = ITinSurface::Create(absolute);
    if (!m_surface)
        return false;
    // The surface goes when impl ends, however it ends.
    struct Release {
        std::shared_ptr<ITinSurface>& surface;
        ~Release() { surface.reset(); }
    } release{m_surface};

    // Rows that stopped early (cancel, source unreadable) make no surface:
    // a surface of part of the lines would pass for the whole.
    if (!BaseVexaDataImporter::impl()) {
        m_surface->Discard();
        return false;
    }

    const BBox<3, double> box = m_surface->GetExtent();
    const BBox<2, double> plan(Vec<2, double>(box.min.x, box.min.y), Vec<2, double>(box.max.x, box.max.y));
    TerrainSurface feature(config()->sharedDb());
    feature.clear();
    feature.setExternalID(TinFileName());
    feature.setUri(relative);
    feature.setSurfaceType(L"1");
    feature.setNumberOfTriangles(m_surface->GetNumberOfTriangles());
    // Already in model coordinates: not transformed again. An empty
    // surface's extent is no place (its corners are the largest doubles),
    // so that feature has no outline.
    if (!box.isEmpty()) {
        const GeometryBuffer outline(plan);
        tezora::RS_BufferOutputStream vgf(256);
        outline.ToVgf(&vgf);
        feature.setGeometry(vgf.data(), static_cast<int>(vgf.length()));
    }
    if (!m_surface->Save())
        return false;
    commit(feature);
    return true;
}

} // namespace api
} // namespace zyl
