#pragma once

#include <memory>
#include <mutex>
#include <optional>

#include "BBox.h"
#include "Vec.h"
#include "pvdata_export.h"

namespace zyl {

class GeometryBuffer;
class SRSCoordSys;
class SRSTransform;

// Where a model's features can lie: the one bound that every import (vector
// rows, LandXML elements, rasters, 3D models) and the model's extent keep.
// A place is held when every coordinate is a finite number within
// ModelExtent::MaxMetres of the origin and, for a system with a place on
// the earth, the corners and centre of its box have a longitude and
// latitude there. A feature outside (a stray 1e15 in the source, a point at
// 9e7 m in a UTM zone, a point the transform into the model could not place)
// would stretch the model's extent past anything that can be tiled or
// framed, and fail every later generation; importers refuse it and the
// extent leaves it out.
//
// The transform to longitude and latitude is made on the first call's
// thread, which is the thread that uses it: a transform sets itself up once
// for the thread that makes it and again for every other (reading PROJ's
// database each time). One object per thread.
class PVDATA_EXPORT ModelPlace {
public:
    // The model's system; null or arbitrary: the numbers are the test.
    explicit ModelPlace(std::shared_ptr<SRSCoordSys> model);
    ~ModelPlace();
    ModelPlace(const ModelPlace&) = delete;
    ModelPlace& operator=(const ModelPlace&) = delete;

    // Every point of the geometry (z too, when it has z); an empty geometry
    // has no place to refuse.
    bool holds(const GeometryBuffer& geometry) const;
    // A box that is empty (maximum below minimum) is not held.
    bool holds(const BBox<2, double>& box) const;
    bool holds(const Vec<2, double>& point) const;
    // The point's place, and its z a finite number within reach.
    bool holds(const Vec<3, double>& point) const;

    // What a place that is not held is, in words that follow "which is no
    // place a model can hold".
    static const wchar_t* const Reason;

private:
    bool onEarth(const BBox<2, double>& box) const;
    std::optional<BBox<2, double>> knownArea() const;

    const std::shared_ptr<SRSCoordSys> m_model;
    double m_metresPerUnit = 1.0;
    mutable std::once_flag m_made;
    mutable std::shared_ptr<SRSTransform> m_toLonLat;
    mutable std::optional<BBox<2, double>> m_known;
};

} // namespace zyl
