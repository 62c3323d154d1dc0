/*
 * The out-of-line destructor anchors this class's vtable in the library.
 */
#include "NullRegionListener.h"

namespace Navora {

NullRegionListener::~NullRegionListener() = default;

} // namespace Navora
