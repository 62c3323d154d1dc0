#pragma once

#include "grafo_export.h"

#include <string>

namespace Grafo::Objects {

// Receives the layer's warnings and errors: a kind ("Warning: ", "Error: "),
// a message and two detail lines, any of which may be null. Called on the
// thread that met the problem; must not throw.
class GRAFO_EXPORT IErrorHandler {
public:
    virtual ~IErrorHandler();
    virtual void HandleError(const wchar_t* kind, const wchar_t* message, const wchar_t* detail1,
                             const wchar_t* detail2) = 0;

    // A report as one text: the kind and a tab, then the message and each
    // detail on a line of its own; a null part is left out.
    static std::wstring Text(const wchar_t* kind, const wchar_t* message, const wchar_t* detail1,
                             const wchar_t* detail2);
};

} // namespace Grafo::Objects
