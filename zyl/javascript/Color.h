#pragma once

#include "pvjavascript_export.h"

#include "Color4B.h"
#include "ObjectWrapper.h"

namespace vlmr {
namespace js {

// An RGBA colour of four bytes for scripts. new vlmr.Color() with fewer than
// three arguments is the empty colour (all bytes 0); three give alpha 255;
// four or more take the first four. Components keep the low 8 bits of the
// number truncated toward zero (no clamping: 256 gives 0, -1 gives 255); NaN,
// the infinities and numbers beyond 64 bits give 0.
class PVJAVASCRIPT_EXPORT Color : public ObjectWrapperWithScriptCtor<Color, QObject> {
    Q_OBJECT
    Q_PROPERTY(int R READ GetR WRITE SetR)
    Q_PROPERTY(int G READ GetG WRITE SetG)
    Q_PROPERTY(int B READ GetB WRITE SetB)
    Q_PROPERTY(int A READ GetA WRITE SetA)

public:
    explicit Color(const zyl::Color4B& value = zyl::Color4B());

    static QScriptValue ScriptCtor(QScriptContext* context, QScriptEngine* engine);
    // The byte a script number gives (see the class comment).
    static unsigned char ComponentFromNumber(double number);

    const zyl::Color4B& value() const { return m_value; }

    // Writers keep the low 8 bits (300 stores 44, -1 stores 255).
    virtual int GetR() const;
    virtual void SetR(int r);
    virtual int GetG() const;
    virtual void SetG(int g);
    virtual int GetB() const;
    virtual void SetB(int b);
    virtual int GetA() const;
    virtual void SetA(int a);

public slots:
    // "<Empty Color>" or "{r, g, b, a}".
    virtual QString ToString();

private:
    zyl::Color4B m_value;
};

} // namespace js
} // namespace vlmr
