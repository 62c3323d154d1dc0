#pragma once

#include <QString>

#include "pvframework_export.h"

namespace zyl {

// The libraries of the framework that load on first use (the video export,
// the web view) lie beside the framework's own library, in the build tree
// as in an installed one. Each hands over one extern "C" entry function.
//
// Every member is static.
class PVFRAMEWORK_EXPORT FrameworkModule {
public:
    FrameworkModule() = delete;

    // The folder of the framework's library.
    static QString FrameworkFolder();
    // Loads folder/fileName with every symbol bound now (a library of
    // another build fails here, not in the middle of its work) and finds its
    // entry; null when either fails, with the reason in error (when given):
    // "the library PATH cannot be loaded (REASON)." or "the library PATH is
    // not <what> of this program." A library that loads stays loaded for the
    // rest of the process (its classes live as long as the process).
    static void* Load(const QString& folder, const char* fileName, const char* entryName, const QString& what,
                      QString* error);
};

} // namespace zyl
