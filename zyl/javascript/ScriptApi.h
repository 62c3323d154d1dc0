#pragma once

#include "pvjavascript_export.h"

class QScriptEngine;

namespace vlmr {
namespace js {

// Registers what every engine offers a script from its construction on, in
// this order: the value conversions, the global functions ("include",
// "print", "log", "gc"), the global objects ("vlmr", "app"), the pointer
// types of the classes that scripts receive but cannot construct, and the
// constructors on "vlmr". Classes of the later script layers take their
// place in this order as they are added. Run by Engine's constructor.
void RegisterScriptApi(QScriptEngine* engine);

// The sandbox of property-mapping scripts: the value conversions, "print",
// "log" and "gc", the value types on "vlmr" (Vec2d, Vec3d, BBox2d, BBox3d,
// Color, Enums), the "Geometry" constructor and the row type. Nothing that
// reaches files, folders, the user interface, the application, databases,
// models or the network, and no "include".
void RegisterMappingScriptApi(QScriptEngine* engine);

// The library's one-time start-up, called by the program before any engine
// exists: registers the script layer's services with the core API.
PVJAVASCRIPT_EXPORT void Initialize();

} // namespace js
} // namespace vlmr
