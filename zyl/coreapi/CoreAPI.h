#pragma once

#include "pvcoreapi_export.h"

namespace zyl {
namespace api {

// The library's one-time start-up entry point, called once by the main
// program. The library needs no set-up of its own: everything it keeps is
// made on first use or by the core application's constructor.
class PVCOREAPI_EXPORT CoreAPI {
public:
    CoreAPI() = delete;
    static void Initialize();
};

} // namespace api
} // namespace zyl
