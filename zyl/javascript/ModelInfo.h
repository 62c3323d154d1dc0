#pragma once

// "vlmr.ModelInfo": a plain holder of a city description (name,
// description, extent, coordinate system) with its text form.

#include "pvjavascript_export.h"

#include "BBox.h"
#include "BBox2d.h"
#include "ObjectWrapper.h"

#include <QString>

namespace vlmr {
namespace js {

class PVJAVASCRIPT_EXPORT ModelInfo : public ObjectWrapperWithScriptCtor<ModelInfo, QObject> {
    Q_OBJECT
    Q_PROPERTY(QString Name READ GetName WRITE SetName)
    Q_PROPERTY(QString Description READ GetDescription WRITE SetDescription)
    Q_PROPERTY(vlmr::js::BBox2d* Extents READ GetExtents WRITE SetExtents)
    Q_PROPERTY(QString CoordinateSystem READ GetCoordinateSystem WRITE SetCoordinateSystem)

public:
    ModelInfo();
    ModelInfo(const QString& name, const QString& description, const zyl::BBox<2, double>& extent,
              const QString& coordinateSystem);

    // (name, description, extents, coordinateSystem); any other count gives
    // null texts and the empty extent.
    static QScriptValue ScriptCtor(QScriptContext* context, QScriptEngine* engine);

    virtual QString GetName() const { return m_name; }
    virtual void SetName(const QString& value) { m_name = value; }
    virtual QString GetDescription() const { return m_description; }
    virtual void SetDescription(const QString& value) { m_description = value; }
    virtual BBox2d* GetExtents() const { return new BBox2d(m_extent); }
    virtual void SetExtents(BBox2d* value);
    virtual QString GetCoordinateSystem() const { return m_coordinateSystem; }
    virtual void SetCoordinateSystem(const QString& value) { m_coordinateSystem = value; }

public slots:
    virtual QString ToString();

private:
    QString m_name;
    QString m_description;
    zyl::BBox<2, double> m_extent;
    QString m_coordinateSystem;
};

} // namespace js
} // namespace vlmr
