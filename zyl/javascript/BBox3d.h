#pragma once

#include "pvjavascript_export.h"

#include "BBox.h"
#include "ObjectWrapper.h"
#include "Vec3d.h"

namespace vlmr {
namespace js {

// A 3D axis-aligned extent for scripts. new vlmr.BBox3d(minX, minY, minZ, maxX,
// maxY, maxZ) with exactly six numbers takes the corners as given (never
// reordered); any other call starts empty and widens the box by every BBox3d
// and Vec3d argument, skipping the rest. Boxes are never normalised: a box
// whose minimum exceeds its maximum on an axis is invalid. No member changes
// a box; every result is a new object.
class PVJAVASCRIPT_EXPORT BBox3d : public ObjectWrapperWithScriptCtor<BBox3d, QObject> {
    Q_OBJECT
    Q_PROPERTY(bool IsValid READ GetIsValid)
    Q_PROPERTY(vlmr::js::Vec3d* Min READ GetMin)
    Q_PROPERTY(vlmr::js::Vec3d* Max READ GetMax)
    Q_PROPERTY(vlmr::js::Vec3d* Diagonal READ GetDiagonal)
    Q_PROPERTY(vlmr::js::Vec3d* Center READ GetCenter)

public:
    // The empty box (+infinity minimum, -infinity maximum).
    BBox3d();
    explicit BBox3d(const zyl::BBox<3, double>& value);

    static QScriptValue ScriptCtor(QScriptContext* context, QScriptEngine* engine);

    const zyl::BBox<3, double>& value() const { return m_value; }

    virtual bool GetIsValid() const;
    virtual Vec3d* GetMin() const;
    virtual Vec3d* GetMax() const;
    virtual Vec3d* GetDiagonal() const;
    virtual Vec3d* GetCenter() const;

public slots:
    virtual vlmr::js::BBox3d* Add(vlmr::js::BBox3d* other);
    virtual vlmr::js::BBox3d* AddVec(vlmr::js::Vec3d* other);
    virtual bool Contains(vlmr::js::BBox3d* other);
    virtual bool ContainsVec(vlmr::js::Vec3d* other);
    virtual bool Intersects(vlmr::js::BBox3d* other);
    virtual vlmr::js::BBox3d* Intersection(vlmr::js::BBox3d* other);
    // "<Invalid BBox3d>" or "[{minX, minY, minZ} - {maxX, maxY, maxZ}]".
    virtual QString ToString();

private:
    zyl::BBox<3, double> m_value;
};

} // namespace js
} // namespace vlmr
