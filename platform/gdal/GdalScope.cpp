// How GDAL's library was loaded, for the tests.

#include "LazyLoader.h"
#include "pvgdal_export.h"

plenvia_lazy::Library& pvgdal_library();

// Whether GDAL's library was loaded with its own scope first (after the
// first call of one of its functions).
extern "C" PVGDAL_EXPORT int pvgdal_own_scope_first()
{
    return plenvia_lazy::OwnScopeFirst(pvgdal_library()) ? 1 : 0;
}
