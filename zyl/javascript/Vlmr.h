#pragma once

#include "pvjavascript_export.h"

#include "ObjectWrapper.h"

#include <QObject>
#include <QScriptable>

namespace vlmr {
namespace js {

// The class of the script global "vlmr": an empty object that carries the
// constructors of the script classes (vlmr.Vec2d, vlmr.Enums, ...). One per
// engine, a child of it.
class PVJAVASCRIPT_EXPORT Vlmr : public ObjectWrapper<Vlmr, QObject> {
    Q_OBJECT

public:
    explicit Vlmr(QObject* parent = nullptr);
    ~Vlmr() override;
};

} // namespace js
} // namespace vlmr
