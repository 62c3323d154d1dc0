#pragma once

#include "pvdata_export.h"

#include "Vec.h"

#include <map>
#include <memory>
#include <string>

namespace LX {
class Surface;
} // namespace LX

namespace zyl {

class ITinSurface;
class ITransform;

// A LandXML terrain surface as a TIN file (ITinSurface, ".ovix").
//
// The surface's faces are its triangles, their corners the surface's points
// by id; a face whose id the surface's own points lack takes the point
// reference of that id (the named and numbered points of every surface of
// the document, in source coordinates), and a face with a corner found
// nowhere, or marked invisible, is left out. A surface without faces is
// triangulated from its points. Corners go through the transform (source to
// model coordinates) before they are stored.
//
// The references are borrowed: they must outlive the converter.
class PVDATA_EXPORT LandXMLSurfaceConverter {
public:
    using PointRefs = std::map<std::wstring, Vec<3, double>>;

    explicit LandXMLSurfaceConverter(const PointRefs& pointRefs);

    // The surface written to the file at path; an empty pointer (and no file
    // left behind) when the file cannot be made or written. transform may be
    // null (the points are stored as given).
    std::shared_ptr<ITinSurface> convert(const LX::Surface* surface, const ITransform* transform,
                                         const wchar_t* path) const;

private:
    const PointRefs& m_pointRefs;
};

} // namespace zyl
