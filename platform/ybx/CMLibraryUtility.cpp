#include "CMLibraryUtility.h"

#include "YbxMaterialLibrary.h"

namespace ybx {

MaterialLibrary* CMLibraryUtility::Library()
{
    // Stateless: one object serves every thread; never destroyed, so that
    // loads at process exit still find it.
    static MaterialLibrary* library = new MaterialLibrary;
    return library;
}

} // namespace ybx
