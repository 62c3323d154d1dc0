#pragma once

#include "pvjavascript_export.h"

#include "BBox.h"
#include "ObjectWrapper.h"
#include "Vec2d.h"

namespace vlmr {
namespace js {

// A 2D axis-aligned extent for scripts. new vlmr.BBox2d(minX, minY, maxX,
// maxY) with exactly four numbers takes the corners as given (never
// reordered); any other call starts empty and widens the box by every BBox2d
// and Vec2d argument, skipping the rest. Boxes are never normalised: a box
// whose minimum exceeds its maximum on an axis is invalid. No member changes
// a box; every result is a new object.
class PVJAVASCRIPT_EXPORT BBox2d : public ObjectWrapperWithScriptCtor<BBox2d, QObject> {
    Q_OBJECT
    Q_PROPERTY(bool IsValid READ GetIsValid)
    Q_PROPERTY(vlmr::js::Vec2d* Min READ GetMin)
    Q_PROPERTY(vlmr::js::Vec2d* Max READ GetMax)
    Q_PROPERTY(vlmr::js::Vec2d* Diagonal READ GetDiagonal)
    Q_PROPERTY(vlmr::js::Vec2d* Center READ GetCenter)

public:
    // The empty box (+infinity minimum, -infinity maximum).
    BBox2d();
    explicit BBox2d(const zyl::BBox<2, double>& value);

    static QScriptValue ScriptCtor(QScriptContext* context, QScriptEngine* engine);

    const zyl::BBox<2, double>& value() const { return m_value; }

    virtual bool GetIsValid() const;
    virtual Vec2d* GetMin() const;
    virtual Vec2d* GetMax() const;
    virtual Vec2d* GetDiagonal() const;
    virtual Vec2d* GetCenter() const;

public slots:
    virtual vlmr::js::BBox2d* Add(vlmr::js::BBox2d* other);
    virtual vlmr::js::BBox2d* AddVec(vlmr::js::Vec2d* other);
    virtual bool Contains(vlmr::js::BBox2d* other);
    virtual bool ContainsVec(vlmr::js::Vec2d* other);
    virtual bool Intersects(vlmr::js::BBox2d* other);
    virtual vlmr::js::BBox2d* Intersection(vlmr::js::BBox2d* other);
    // "<Invalid BBox2d>" or "[{minX, minY} - {maxX, maxY}]".
    virtual QString ToString();

private:
    zyl::BBox<2, double> m_value;
};

} // namespace js
} // namespace vlmr
