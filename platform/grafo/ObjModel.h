#pragma once

#include <string>

#include "grafo_export.h"

namespace Grafo::Objects {

class ClassFactory;
class IErrorHandler;

// Process-wide services of the object model: the error handler and the
// class factory.
class GRAFO_EXPORT ObjModel {
public:
    // Installs the handler (owned by the layer from then on; the previous
    // one is deleted). Null restores the default, which writes to standard
    // error.
    static void ErrorHandler(IErrorHandler* handler);
    static IErrorHandler* ErrorHandler();

    static void Warning(const std::wstring& message, const std::wstring& detail = std::wstring());
    static void Error(const std::wstring& message, const std::wstring& detail = std::wstring());
    // An error with two detail lines (for example what was compiled, and
    // the driver's log).
    static void Error(const std::wstring& message, const std::wstring& detail1, const std::wstring& detail2);

    static ClassFactory& Factory();
};

} // namespace Grafo::Objects
