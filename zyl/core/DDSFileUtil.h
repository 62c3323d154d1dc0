#pragma once

#include <string>
#include <vector>

#include "IImage.h"
#include "pvcore_export.h"

namespace zyl {

// DirectDraw Surface files: one surface with its mip chain in RGBA, BGRA,
// DXT1 or DXT5, to and from files and byte buffers. Stateless; every file
// is opened and closed within one call.
class PVCORE_EXPORT DDSFileUtil {
public:
    // Writes through a temporary file beside the target, renamed over it, so
    // a failed write leaves any old file intact. Throws wexception.
    static void SaveTexture(const IImageConstPtr& image, const std::wstring& path);
    static void SaveTextureToMemory(std::vector<unsigned char>& buffer, const IImageConstPtr& image);
    // Empty pointer when the file cannot be opened or is not a DDS file;
    // throws wexception for an unsupported pixel format, impossible sizes or
    // a file shorter than its header promises.
    static IImagePtr LoadTexture(const std::wstring& path);
    // Throws wexception for a buffer without (complete) DDS data or an
    // unsupported pixel format.
    static IImagePtr LoadTextureFromBuffer(const unsigned char* data, size_t size);
    static bool IsCubeMap(const std::wstring& path);
    static IImage::Format GetFormat(const std::wstring& path);
};

} // namespace zyl
