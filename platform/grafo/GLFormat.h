/*
 * Maps each format code to the OpenGL enums for storage and pixel transfer, plus flags that tell
 * compressed, depth and integer formats apart.
 */
#pragma once

// Internal: how each format of Formats.h lives in OpenGL.
#include <GL/glcorearb.h>

#include "Formats.h"

#ifndef GL_COMPRESSED_RGBA_S3TC_DXT1_EXT
// These extension enums are defined here only if the GL header lacks them.
#define GL_COMPRESSED_RGBA_S3TC_DXT1_EXT 0x83F1
#endif
#ifndef GL_COMPRESSED_RGBA_S3TC_DXT5_EXT
#define GL_COMPRESSED_RGBA_S3TC_DXT5_EXT 0x83F3
#endif
#ifndef GL_TEXTURE_MAX_ANISOTROPY_EXT
#define GL_TEXTURE_MAX_ANISOTROPY_EXT 0x84FE
#endif
#ifndef GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT
#define GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT 0x84FF
#endif

namespace Grafo::Devices::detail {

struct GLFormat {
    GLenum internalFormat = 0;
    GLenum format = 0; // transfer format
    GLenum type = 0;   // transfer type
    bool compressed = false;
    bool depth = false;
    bool integer = false;
};

// An unlisted code gives an all-zero entry, so internalFormat 0 marks an unsupported format.
inline GLFormat GLFormatOf(_EFormat f)
{
    switch (f) {
    case FORMAT_RGBA8: return {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE};
    // Stored like RGBA8; only the transfer order differs, so GL swaps red and blue on the way.
    case FORMAT_BGRA8: return {GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE};
    case FORMAT_DXT1: return {GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, GL_RGBA, GL_UNSIGNED_BYTE, true};
    case FORMAT_DXT5: return {GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, GL_RGBA, GL_UNSIGNED_BYTE, true};
    case FORMAT_R32F:
    case FORMAT_SHADOWMAP: return {GL_R32F, GL_RED, GL_FLOAT};
    // Integer textures need the _INTEGER transfer format; plain GL_RED is an error for them.
    case FORMAT_R32UI: return {GL_R32UI, GL_RED_INTEGER, GL_UNSIGNED_INT, false, false, true};
    case FORMAT_RGBA16F: return {GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT};
    case FORMAT_D24S8: return {GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, false, true};
    default: return {};
    }
}

} // namespace Grafo::Devices::detail
