#pragma once

#include "pvjavascript_export.h"

#include "ObjectWrapper.h"
#include "Vec.h"

namespace vlmr {
namespace js {

// A 2D point or offset for scripts: new vlmr.Vec2d(), (a) or (x, y). Every
// operation that yields a vector makes a new object; nothing changes the
// receiver except the X and Y writers. Numbers print with "%g".
class PVJAVASCRIPT_EXPORT Vec2d : public ObjectWrapperWithScriptCtor<Vec2d, QObject> {
    Q_OBJECT
    Q_PROPERTY(double X READ GetX WRITE SetX)
    Q_PROPERTY(double Y READ GetY WRITE SetY)
    Q_PROPERTY(double Length READ GetLength)

public:
    explicit Vec2d(const zyl::Vec2d& value = zyl::Vec2d());

    // No argument (0, 0), one a (a, a), two or more (first, second).
    static QScriptValue ScriptCtor(QScriptContext* context, QScriptEngine* engine);

    const zyl::Vec2d& value() const { return m_value; }

    virtual double GetX() const;
    virtual void SetX(double x);
    virtual double GetY() const;
    virtual void SetY(double y);
    virtual double GetLength() const;

public slots:
    // Null when other is no Vec2d; otherwise component by component.
    virtual vlmr::js::Vec2d* Add(vlmr::js::Vec2d* other);
    virtual vlmr::js::Vec2d* Sub(vlmr::js::Vec2d* other);
    virtual vlmr::js::Vec2d* Mul(vlmr::js::Vec2d* other);
    virtual vlmr::js::Vec2d* Div(vlmr::js::Vec2d* other);
    // "{x, y}".
    virtual QString ToString();

private:
    zyl::Vec2d m_value;
};

} // namespace js
} // namespace vlmr
