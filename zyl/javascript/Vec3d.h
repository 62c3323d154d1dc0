#pragma once

#include "pvjavascript_export.h"

#include "ObjectWrapper.h"
#include "Vec.h"

namespace vlmr {
namespace js {

// A 3D point or offset for scripts: new vlmr.Vec3d(), (a), (x, y) or (x, y, z). Every
// operation that yields a vector makes a new object; nothing changes the
// receiver except the X, Y and Z writers. Numbers print with "%g".
class PVJAVASCRIPT_EXPORT Vec3d : public ObjectWrapperWithScriptCtor<Vec3d, QObject> {
    Q_OBJECT
    Q_PROPERTY(double X READ GetX WRITE SetX)
    Q_PROPERTY(double Y READ GetY WRITE SetY)
    Q_PROPERTY(double Z READ GetZ WRITE SetZ)
    Q_PROPERTY(double Length READ GetLength)

public:
    explicit Vec3d(const zyl::Vec3d& value = zyl::Vec3d());

    // No argument (0, 0, 0), one a (a, a, a), two (first, second, 0),
    // three or more (first, second, third).
    static QScriptValue ScriptCtor(QScriptContext* context, QScriptEngine* engine);

    const zyl::Vec3d& value() const { return m_value; }

    virtual double GetX() const;
    virtual void SetX(double x);
    virtual double GetY() const;
    virtual void SetY(double y);
    virtual double GetZ() const;
    virtual void SetZ(double z);
    virtual double GetLength() const;

public slots:
    // Null when other is no Vec3d; otherwise component by component.
    virtual vlmr::js::Vec3d* Add(vlmr::js::Vec3d* other);
    virtual vlmr::js::Vec3d* Sub(vlmr::js::Vec3d* other);
    virtual vlmr::js::Vec3d* Mul(vlmr::js::Vec3d* other);
    virtual vlmr::js::Vec3d* Div(vlmr::js::Vec3d* other);
    // "{x, y, z}".
    virtual QString ToString();

private:
    zyl::Vec3d m_value;
};

} // namespace js
} // namespace vlmr
