/*
 * Looks textures up by id or by name, scanning the table from its start and comparing stored ids,
 * so Name does not depend on entry order.
 */
#include "TextureNames.h"

#include "TextureNameTable.h"

#include <cstring>

namespace Navora {

const char* TextureNames::Name(TextureID id)
{
    for (const TextureNameEntry& e : kTextureNameTable) {
        if (e.id == id)
            return e.name;
    }
    return nullptr;
}

TextureID TextureNames::Find(const char* name)
{
    // strcmp must not be given null.
    if (!name)
        return kTextureNone;
    for (const TextureNameEntry& e : kTextureNameTable) {
        if (std::strcmp(e.name, name) == 0)
            return e.id;
    }
    return kTextureNone;
}

} // namespace Navora
