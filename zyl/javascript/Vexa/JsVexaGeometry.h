#pragma once

// The script geometry over a shared GeometryBuffer (points, polylines and
// polygons, 2D or 3D), with the global constructor "Geometry": from a Vec2d,
// a Vec3d, a BBox2d or a GeoJSON object. Geometry columns of rows read and
// write these objects.

#include "pvjavascript_export.h"

#include "BBox2d.h"
#include "BBox3d.h"
#include "Enums.h"
#include "ObjectWrapper.h"
#include "Vec2d.h"
#include "Vec3d.h"

#include <QScriptValue>

#include <memory>

namespace zyl {
class GeometryBuffer;
}

namespace vlmr {
namespace js {

class PVJAVASCRIPT_EXPORT VexaGeometry : public ObjectWrapperWithParameterizedScriptCtor<VexaGeometry, QObject> {
    Q_OBJECT
    Q_PROPERTY(vlmr::js::Enums::GeometryType Type READ GetType)
    Q_PROPERTY(bool IsEmpty READ GetIsEmpty)
    Q_PROPERTY(int GeometryCount READ GetGeometryCount)
    Q_PROPERTY(bool Is3d READ GetIs3d)
    Q_PROPERTY(vlmr::js::BBox2d* BBox2d READ GetBBox2d)
    Q_PROPERTY(vlmr::js::BBox3d* BBox3d READ GetBBox3d)
    Q_PROPERTY(double Length2d READ GetLength2d)
    Q_PROPERTY(double Area2d READ GetArea2d)
    Q_PROPERTY(vlmr::js::Vec2d* Centroid2d READ GetCentroid2d)

public:
    // An empty 3D geometry.
    VexaGeometry();
    // Shares buffer.
    explicit VexaGeometry(std::shared_ptr<zyl::GeometryBuffer> buffer);
    ~VexaGeometry() override;

    static QScriptValue ScriptCtor(QScriptContext* context, QScriptEngine* engine);

    const std::shared_ptr<zyl::GeometryBuffer>& geometryBuffer() const { return m_buffer; }

    // A buffer read from a GeoJSON geometry object (an empty 3D buffer when
    // its "coordinates" is no array).
    static std::shared_ptr<zyl::GeometryBuffer> ReadGeoJSON(const QScriptValue& object);

    virtual Enums::GeometryType GetType() const;
    virtual bool GetIsEmpty() const;
    virtual int GetGeometryCount() const;
    virtual bool GetIs3d() const;
    virtual vlmr::js::BBox2d* GetBBox2d() const;
    virtual vlmr::js::BBox3d* GetBBox3d() const;
    virtual double GetLength2d() const;
    virtual double GetArea2d() const;
    virtual vlmr::js::Vec2d* GetCentroid2d() const;

public slots:
    virtual QScriptValue ToGeoJSON();
    virtual bool FromGeoJSON(QScriptValue geoJSON);
    virtual void To2d();
    virtual void To3d(double z);
    virtual void Translate2d(vlmr::js::Vec2d* offset);
    virtual void Translate3d(vlmr::js::Vec3d* offset);
    virtual bool ContainsPoint2d(vlmr::js::Vec2d* point);
    virtual vlmr::js::VexaGeometry* Buffer2d(double distance);
    virtual vlmr::js::VexaGeometry* Generalize(double maxDistance);
    virtual vlmr::js::VexaGeometry* Tessellate(double maxSegmentLen);
    virtual vlmr::js::VexaGeometry* Reproject(QString fromWkt, QString toWkt);
    virtual QString ToString();

private:
    std::shared_ptr<zyl::GeometryBuffer> m_buffer;
};

} // namespace js
} // namespace vlmr
