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

// The library's one-time start-up, called by the program before any engine
// exists: registers the script layer's services with the core API.
PVJAVASCRIPT_EXPORT void Initialize();

} // namespace js
} // namespace vlmr
