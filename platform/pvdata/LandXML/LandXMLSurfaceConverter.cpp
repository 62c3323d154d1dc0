/*
 * Writes a terrain surface to a TIN file by one of two routes. Faces, when there are any, are
 * resolved to corner coordinates and added as triangles in batches; otherwise the points are added
 * as one multipoint. Both routes pass coordinates through the same optional transform, and both
 * end in Save, whose failure discards the file.
 */
#include "LandXMLSurfaceConverter.h"

#include "LandXML/LXSurface.h"

#include "GeometryBuffer.h"
#include "ITinSurface.h"
#include "ITransform.h"
#include "Log.h"
#include "StringUtils.h"

#include <cmath>
#include <vector>

namespace zyl {

namespace {

// Triangles are handed to the surface in batches, so a surface of millions
// of faces never needs a second copy of all its corners.
constexpr size_t BatchTriangles = 65536;

bool Finite(const Vec<3, double>& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

} // namespace

LandXMLSurfaceConverter::LandXMLSurfaceConverter(const PointRefs& pointRefs) : m_pointRefs(pointRefs) {}

std::shared_ptr<ITinSurface> LandXMLSurfaceConverter::convert(const LX::Surface* surface, const ITransform* transform,
                                                              const wchar_t* path) const
{
    if (!surface || !path)
        return nullptr;
    std::shared_ptr<ITinSurface> tin = ITinSurface::Create(path);
    if (!tin)
        return nullptr;

    const LX::Definition* definition = surface->definition.get();
    const LX::Pnts* points = definition ? definition->pnts.get() : nullptr;
    const LX::Faces* faces = definition ? definition->faces.get() : nullptr;

    const auto place = [transform](Vec<3, double> p) {
        if (transform)
            transform->Transform(p);
        return p;
    };

    // The choice rests on the face list alone: a surface whose faces are all invisible or
    // unresolved still takes this route and does not fall back to its points.
    if (faces && !faces->empty()) {
        // A corner by point id: the surface's own point, else the reference.
        const auto corner = [&](int64_t id, Vec<3, double>& p) {
            // The surface's own points come first, so an id found in both places takes the
            // surface's point.
            if (points) {
                if (const std::optional<size_t> i = points->indexOfId(id)) {
                    p = Vec<3, double>(points->x(*i), points->y(*i), points->z(*i));
                    return true;
                }
            }
            // The references are keyed by text, so the numeric id is turned into a string for the
            // lookup.
            const auto found = m_pointRefs.find(StringUtils::Int2String(id, 0));
            if (found == m_pointRefs.end())
                return false;
            p = found->second;
            return true;
        };
        std::vector<Vec<3, double>> batch;
        // Sized for one batch at most: 10 faces reserve 30 corners, a million faces 196608.
        batch.reserve(3 * std::min(BatchTriangles, faces->size()));
        size_t missing = 0;
        for (size_t i = 0; i < faces->size(); ++i) {
            if (faces->invisible(i))
                continue;
            Vec<3, double> c[3];
            bool found = true;
            // Stops at the first corner that is not found, so a face counts once in missing
            // however many corners it lacks.
            for (int k = 0; k < 3 && found; ++k)
                found = corner(faces->pointId(i, k), c[k]);
            if (!found) {
                ++missing;
                continue;
            }
            // Corners are pushed only once all three are known. The batch therefore stays a
            // multiple of three, and each run of three is one triangle.
            for (const Vec<3, double>& p : c)
                batch.push_back(place(p));
            if (batch.size() >= 3 * BatchTriangles) {
                tin->AddTriangles(batch);
                batch.clear();
            }
        }
        if (!batch.empty())
            tin->AddTriangles(batch);
        // One line for the whole surface rather than one per face, since a damaged document can
        // lack points for very many.
        if (missing > 0)
            ZYL_LOG_WARN(L"Surface '" << LX::ShownName(surface->name) << L"': " << missing
                                      << L" faces name points the document does not hold; they are left out.");
    } else if (points && !points->empty()) {
        // The cap of 1048576 keeps the cast to int in range; the loop below still visits all
        // points.
        GeometryBuffer vertices(static_cast<int>(std::min<size_t>(points->size(), 1 << 20)), VexaDimensionality_Z,
                                false);
        vertices.SetGeometryType(VexaGeometryType_MultiPoint);
        for (size_t i = 0; i < points->size(); ++i) {
            const Vec<3, double> p = place(Vec<3, double>(points->x(i), points->y(i), points->z(i)));
            // Tested after the transform, so a point that the transform turned into a non-finite
            // one is dropped as well.
            if (Finite(p))
                vertices.MoveTo(p);
        }
        tin->AddGeometry(vertices, false);
    }

    if (!tin->Save()) {
        tin->Discard();
        return nullptr;
    }
    return tin;
}

} // namespace zyl
