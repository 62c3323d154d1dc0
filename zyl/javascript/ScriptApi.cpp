#include "ScriptApi.h"

#include "BBox2d.h"
#include "BBox3d.h"
#include "Color.h"
#include "Engine.h"
#include "Enums.h"
#include "ValueConversions.h"
#include "Vec2d.h"
#include "Vec3d.h"
#include "Vlmr.h"

#include <QScriptEngine>

namespace vlmr {
namespace js {

void RegisterScriptApi(QScriptEngine* engine)
{
    // 1. Value conversions: Int64, wide strings, dates, the lists (the
    //    classes' lists in their place among them), the enumerations.
    RegisterValueConversions(engine);
    RegisterListConversion<QVector<Color*>>(engine, "QVector<Color*>");
    Enums::RegisterEnumTypes(engine);

    // 2. Global functions.
    QScriptValue global = engine->globalObject();
    global.setProperty(QStringLiteral("include"), engine->newFunction(&Engine::Include, 0));
    global.setProperty(QStringLiteral("print"), engine->newFunction(&Engine::Print, 0));
    global.setProperty(QStringLiteral("log"), engine->newFunction(&Engine::Print, 0));
    global.setProperty(QStringLiteral("gc"), engine->newFunction(&Engine::GC, 0));

    // 3. Global objects, owned by the engine as its children.
    global.setProperty(QStringLiteral("vlmr"), engine->newQObject(new Vlmr(engine), QScriptEngine::QtOwnership));

    // 5. Constructors on "vlmr".
    QScriptValue vlmr = global.property(QStringLiteral("vlmr"));
    Vec2d::AddClass(engine, vlmr, QStringLiteral("Vec2d"));
    Vec3d::AddClass(engine, vlmr, QStringLiteral("Vec3d"));
    BBox2d::AddClass(engine, vlmr, QStringLiteral("BBox2d"));
    BBox3d::AddClass(engine, vlmr, QStringLiteral("BBox3d"));
    Color::AddClass(engine, vlmr, QStringLiteral("Color"));
    Enums::AddClass(engine, vlmr, QStringLiteral("Enums"));
}

void Initialize()
{
    // Nothing is registered with the core API yet: the script property
    // mapping adds itself here when it lands.
}

} // namespace js
} // namespace vlmr
