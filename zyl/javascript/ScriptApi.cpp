#include "ScriptApi.h"

#include "Engine.h"
#include "ValueConversions.h"

#include <QScriptEngine>

namespace vlmr {
namespace js {

void RegisterScriptApi(QScriptEngine* engine)
{
    // 1. Value conversions.
    RegisterValueConversions(engine);

    // 2. Global functions.
    QScriptValue global = engine->globalObject();
    global.setProperty(QStringLiteral("include"), engine->newFunction(&Engine::Include, 0));
    global.setProperty(QStringLiteral("print"), engine->newFunction(&Engine::Print, 0));
    global.setProperty(QStringLiteral("log"), engine->newFunction(&Engine::Print, 0));
    global.setProperty(QStringLiteral("gc"), engine->newFunction(&Engine::GC, 0));
}

void Initialize()
{
    // Nothing is registered with the core API yet: the script property
    // mapping adds itself here when it lands.
}

} // namespace js
} // namespace vlmr
