#pragma once

#include "grafo_export.h"

namespace Grafo::Objects {

// Receives the layer's warnings and errors: a kind ("Warning: ", "Error: "),
// a message and two detail lines, any of which may be null. Called on the
// thread that met the problem; must not throw.
class GRAFO_EXPORT IErrorHandler {
public:
    virtual ~IErrorHandler();
    virtual void HandleError(const wchar_t* kind, const wchar_t* message, const wchar_t* detail1,
                             const wchar_t* detail2) = 0;
};

} // namespace Grafo::Objects
